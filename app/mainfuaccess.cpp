// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a screen reader and the keyboard meet it. Nothing here changes its look:
// names and descriptions are not drawn, and the strip and the gene map take the focus only
// from the keyboard, after every other control.
#include "mainfu.h"

#include "beststrip.h"
#include "bitbutton.h"
#include "define.h"
#include "dropdown.h"
#include "edit.h"
#include "groupbox.h"
#include "imagebox.h"
#include "label.h"
#include "numbertext.h"
#include "trackbar.h"

#include <QAccessible>
#include <QApplication>
#include <QLocale>

#include <algorithm>

void TMainForm::nameControls()
{
    // The labels beside the controls, without their colons; a description where the label is
    // terse.
    const struct
    {
        QWidget *control;
        const char *name;
        const char *description;
    } named[] = {
        {CBFunction, "Function", "The benchmark function the population minimises"},
        {CBEncode, "Gene Encoding", "How a gene's bits stand for its value"},
        {CBCodon_no, "Gene Number", "Genes per chromosome"},
        {TBCodon_no, "Gene Number", "Genes per chromosome"},
        {EPopulation, "Population Size", nullptr},
        {TBPopulation, "Population Size", nullptr},
        {CBSelectionOP1, "Selection, preservation",
         "What of the parents the next generation keeps"},
        {CBSelectionOP2, "Selection, parents", "How the parents are chosen"},
        {CBCrossoverOP, "Crossover", "The crossover operator"},
        {CBMutationOP, "Mutation", "The mutation operator"},
        {EMax_generation, "Generation Number", "The last generation of a run"},
        {TBMax_generation, "Generation Number", "The last generation of a run"},
        {EMutate, "Mutation Rate", "The chance that a bit or a gene mutates, 0 to 1"},
        {TBMutate, "Mutation Rate", "The chance that a bit or a gene mutates, 0 to 1"},
        {ECrossover, "Crossover Rate", "The chance that two parents cross, 0 to 1"},
        {TBCrossover, "Crossover Rate", "The chance that two parents cross, 0 to 1"},
        {EMutate_range, "Mutation Range", "How far a naive gene's mutation may move it"},
        {TBMutate_range, "Mutation Range", "How far a naive gene's mutation may move it"},
        {EDelay, "Delay (sec)", "The pause after every generation, in seconds"},
        {TBDelay, "Delay (sec)", "The pause after every generation, in seconds"},
    };
    for (const auto &[control, name, description] : named) {
        control->setAccessibleName(QString::fromUtf8(name));
        if (description)
            control->setAccessibleDescription(QString::fromUtf8(description));
    }
    // A list is read by its value, and by the label that labels it: each label above a list
    // labels it (a label's buddy; without a mnemonic in its text it changes nothing else). The
    // second selection list, under the same label, has one of its own that takes no room.
    const std::pair<const char *, controls::DropDown *> labelled[] = {
        {"Function:", CBFunction},      {"Gene Encoding:", CBEncode},  {"Gene Number:", CBCodon_no},
        {"Selection:", CBSelectionOP1}, {"Crossover:", CBCrossoverOP}, {"Mutation:", CBMutationOP}};
    for (const auto &[text, list] : labelled) {
        for (QLabel *label :
             list->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            if (label->text() == QLatin1String(text))
                label->setBuddy(list);
    }
    auto *parents = new controls::Label(QStringLiteral("Selection, parents"), GroupBox2);
    parents->setObjectName(QStringLiteral("LSelectionOP2"));
    parents->setGeometry(CBSelectionOP2->x(), CBSelectionOP2->y(), 0, 0);
    parents->setBuddy(CBSelectionOP2);

    // Each bar says the value its edit shows, not its step.
    TBCodon_no->setSpokenValue([this] { return CBCodon_no->text(); },
                               [](int position) { return double(position); });
    TBPopulation->setSpokenValue([this] { return EPopulation->text(); },
                                 [](int position) { return double(position); });
    TBMax_generation->setSpokenValue([this] { return EMax_generation->text(); },
                                     [](int position) { return double(position); });
    TBMutate->setSpokenValue([this] { return EMutate->text(); },
                             [](int position) { return position * 0.0001; });
    TBCrossover->setSpokenValue([this] { return ECrossover->text(); },
                                [](int position) { return position * 0.001; });
    TBMutate_range->setSpokenValue(
        [this] { return EMutate_range->text(); },
        [](int position) { return position * 0.001 * (decode_high - decode_low); });
    TBDelay->setSpokenValue([this] { return EDelay->text(); },
                            [](int position) { return position * 0.001; });

    // The strip and the map, read in words, after every other control of the window.
    IBest->setSpokenText([this] { return stripName(); }, [this] { return stripDescription(); });
    IMap->setSpokenText([] { return QStringLiteral("Gene map"); },
                        [this] {
                            return QStringLiteral("The colours of the strip: black for %1, red "
                                                  "for %2")
                                .arg(LLow->text(), LHigh->text());
                        });
    QWidget *last = nullptr;
    for (QWidget *widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain())
        if (isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus))
            last = widget;
    IBest->setFocusPolicy(Qt::TabFocus);
    IMap->setFocusPolicy(Qt::TabFocus);
    if (last) {
        setTabOrder(last, IBest);
        setTabOrder(IBest, IMap);
    }
    connect(IBest, &controls::ImageBox::keyDown, this, &TMainForm::IBestKeyDown);
    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *) {
            if (old == IBest) {
                m_spokenGene = -1;
                hideGeneValue();
            }
        });
}

QString TMainForm::stripName() const
{
    if (m_spokenGene < 0 || m_spokenGene >= int(m_bestValues.size()))
        return QStringLiteral("Best chromosome");
    return QString::fromStdString(gene_words(m_spokenGene, m_bestValues[std::size_t(m_spokenGene)],
                                             QLocale::system().decimalPoint().toStdString()));
}

QString TMainForm::stripDescription() const
{
    return QString::fromStdString(strip_summary(LBest->text().toStdString(), m_bestValues.size()));
}

void TMainForm::IBestKeyDown(int key)
{
    const int genes = int(m_bestValues.size());
    if (genes == 0)
        return;
    int gene = std::clamp(m_spokenGene, 0, genes - 1);
    switch (key) {
    case Qt::Key_Left:
        gene = m_spokenGene < 0 ? 0 : std::max(0, gene - 1);
        break;
    case Qt::Key_Right:
        gene = m_spokenGene < 0 ? 0 : std::min(genes - 1, gene + 1);
        break;
    case Qt::Key_Home:
        gene = 0;
        break;
    case Qt::Key_End:
        gene = genes - 1;
        break;
    case Qt::Key_Escape:
        m_spokenGene = -1;
        hideGeneValue();
        return;
    default:
        return;
    }
    m_spokenGene = gene;
    // The popup at the gene's cell, as a press there shows it, while a run exists.
    if (run_state != 2 && m_cellWidth > 0)
        showGeneValue(gene, gene * m_cellWidth + m_cellWidth / 2, IBest->height() / 2);
    QAccessibleEvent changed(IBest, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}
