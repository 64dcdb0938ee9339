// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Experiment tab's results model: its headers come from the column table, and new figures
// for the same arms change only cells, so that a view keeps its selection while runs arrive.

#include "armsummarymodel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <vector>

namespace {

// Arms whose run i ends at (i + 1) * final_best, each seed once; none reaches the optimum.
stats::ExperimentSummary summaryOf(const std::vector<std::string> &names, std::size_t runs,
                                   double final_best = 1.0)
{
    // Each arm gets `runs` outcomes whose final values are final_best, 2 * final_best, and so on,
    // with seeds 0 to runs - 1. With runs 4 and final_best 1 the values are 1, 2, 3 and 4, and
    // their mean of 2.5 is what the first test reads. Arms built with the same arguments get
    // identical outcomes, whatever their names.
    std::vector<stats::ArmRuns> arms;
    for (const std::string &name : names) {
        stats::ArmRuns arm {name, {}, {}};
        for (std::size_t run = 0; run < runs; ++run) {
            // Only the first field changes from run to run; the other two are the same for every
            // outcome.
            arm.outcomes.push_back({final_best * double(run + 1), 50, std::nullopt});
            arm.seeds.push_back(run);
        }
        arms.push_back(std::move(arm));
    }
    return stats::summarize_arms(arms);
}

// Model column c matches entry c + 1 of summary_columns, which the header loop below relies on as
// well.
int column(stats::SummaryColumn c)
{
    return static_cast<int>(c) - 1; // the arm's name is the row's header
}

} // namespace

class ArmSummaryModelTest : public QObject
{
    Q_OBJECT
private slots:
    void armsShowTheColumnTable();
    void pairsNameBothArms();
    void newFiguresKeepTheSelection();
};

void ArmSummaryModelTest::armsShowTheColumnTable()
{
    ArmSummaryModel model(ArmSummaryModel::Table::Arms);
    // A 300-character name shows that the row header and its tooltip return the whole name, with
    // nothing cut off.
    const std::string longName(300, 'g');
    model.setSummary(summaryOf({"Binary encoding", longName}, 4));
    QCOMPARE(model.rowCount(), 2);
    // The model has one column fewer than the table, because the name entry became the row header.
    QCOMPARE(model.columnCount(), int(stats::summary_column_count) - 1);
    for (int c = 0; c < model.columnCount(); ++c) {
        const stats::ColumnText &text = stats::summary_columns[std::size_t(c) + 1];
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(text.title));
        QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QString::fromUtf8(text.tooltip));
    }
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QString::fromStdString(longName));
    QCOMPARE(model.headerData(1, Qt::Vertical, Qt::ToolTipRole).toString(),
             QString::fromStdString(longName));
    const int runs = column(stats::SummaryColumn::Runs);
    const int pValue = column(stats::SummaryColumn::PValue);
    // The second arm has 4 runs, so its mean from summaryOf is (1 + 2 + 3 + 4) / 4 = 2.5.
    QCOMPARE(model.index(1, runs).data().toString(), QStringLiteral("4"));
    QCOMPARE(model.index(1, column(stats::SummaryColumn::Mean)).data().toString(),
             QStringLiteral("2.5"));
    QVERIFY(model.index(0, pValue).data().toString().isEmpty()); // the first arm: no comparison
    // Figures are aligned right, while the pair names in the Pairs table are aligned left.
    QCOMPARE(model.index(1, pValue).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    // Row 2 lies past the two arms, so the model returns an invalid QVariant instead of a figure.
    QVERIFY(!model.index(2, runs).data().isValid());
}

void ArmSummaryModelTest::pairsNameBothArms()
{
    ArmSummaryModel model(ArmSummaryModel::Table::Pairs);
    // Three arms make the three pairs (0, 1), (0, 2) and (1, 2), one per row, so row 2 is the pair
    // of Gray and naive.
    model.setSummary(summaryOf({"binary", "Gray", "naive"}, 3));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("p (Holm)"));
    QVERIFY(!model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    const QModelIndex names = model.index(2, 0); // (1, 2)
    QCOMPARE(names.data().toString(), QStringLiteral("Gray / naive"));
    QCOMPARE(names.data(Qt::ToolTipRole).toString(), QStringLiteral("Gray / naive"));
    QCOMPARE(names.data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("3"));
    QVERIFY(model.index(2, 2).data().toString().startsWith(QStringLiteral("p ")));
    QCOMPARE(model.index(2, 3).data().toString(), QStringLiteral("0.50")); // the same runs
}

// Runs arriving for the same arms change cells and keep what the user selected and scrolled to;
// a rename changes the row's header; another arm count starts the table anew.
void ArmSummaryModelTest::newFiguresKeepTheSelection()
{
    ArmSummaryModel model(ArmSummaryModel::Table::Arms);
    QTableView view;
    view.setModel(&model);
    // With ResizeToContents, each column's width follows its texts. The 300-pixel view is narrower
    // than all the columns together, so the horizontal scroll bar has a range to move through.
    view.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    model.setSummary(summaryOf({"binary", "Gray"}, 2));
    const int mean = column(stats::SummaryColumn::Mean);
    view.selectionModel()->select(model.index(1, mean), QItemSelectionModel::Select);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    const int scrolled = view.horizontalScrollBar()->value();
    QVERIFY(scrolled > 0);
    const int narrow = view.horizontalHeader()->sectionSize(mean);

    // The spies start counting here, and the counts checked below add up over all the following
    // setSummary calls.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    // The names stay the same, with one more run and a tiny final value. Only cells change, in a
    // single dataChanged, so the view keeps its selection and its scroll position, while the
    // longer figures widen the mean column.
    model.setSummary(summaryOf({"binary", "Gray"}, 3, 1.2345678e-7));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(headers.size(), 0);
    // Model column 0 holds the run count, which is now 3.
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("3"));
    QVERIFY(view.selectionModel()->isSelected(model.index(1, mean)));
    QCOMPARE(view.horizontalScrollBar()->value(), scrolled);
    // The column grows with its longer figures.
    QTRY_VERIFY(view.horizontalHeader()->sectionSize(mean) > narrow);

    // Only the second arm's name changes, which gives one headerDataChanged and still no reset.
    model.setSummary(summaryOf({"binary", "Gray code"}, 3, 1.2345678e-7));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(headers.size(), 1);
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("Gray code"));

    // A third arm changes the row count, and the model answers with a reset. The empty summary
    // that follows resets it once more, down to no rows.
    model.setSummary(summaryOf({"binary", "Gray code", "naive"}, 3));
    QCOMPARE(resets.size(), 1);
    QCOMPARE(model.rowCount(), 3);
    model.setSummary({});
    QCOMPARE(resets.size(), 2);
    QCOMPARE(model.rowCount(), 0);
}

QTEST_MAIN(ArmSummaryModelTest)
#include "armsummarymodel_test.moc"
