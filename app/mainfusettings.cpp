// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's settings from outside: set through its controls as a user would, the texts
// its edits can take, and the door through which the Evolution window reaches it.
#include "mainfu.h"

#include "armnames.h"
#include "dropdown.h"
#include "edit.h"
#include "evolution.h"
#include "lessontab.h"
#include "numbertext.h"

#include <QLocale>

#include <charconv>

namespace {

// The shortest text that reads back as `value` (a float, as the edits keep their numbers), in
// fixed notation as a person types it: 0.6, 0.0001, 12.
std::string shortestText(float value)
{
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

QString localText(float value)
{
    QString text = QString::fromStdString(shortestText(value));
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

QString integerText(long long value)
{
    return QString::fromStdString(numtext::integer_text(value));
}

struct RealEdit
{
    experiment::Setting setting;
    int maxLength; // what the edit's handler accepts
    const char *caption;
};

// The window's real-number edits and the lengths their handlers accept.
constexpr RealEdit real_edits[] = {
    {experiment::Setting::CrossoverRate, accepted_length::crossover_rate, "Crossover Rate"},
    {experiment::Setting::MutationRate, accepted_length::mutation_rate, "Mutation Rate"},
    {experiment::Setting::MutationRange, accepted_length::mutation_range, "Mutation Range"},
    {experiment::Setting::Delay, accepted_length::delay, "Delay (sec)"},
};

} // namespace

std::optional<std::string> windowCannotTake(const experiment::Settings &settings)
{
    for (const RealEdit &edit : real_edits) {
        const double value = experiment::setting_value(settings, edit.setting);
        const auto narrowed = static_cast<float>(value);
        const std::string text = shortestText(narrowed);
        const auto parsed = numtext::parse_real(text);
        const std::string key(experiment::rule_of(edit.setting).name);
        if (text.empty() || int(text.size()) > edit.maxLength)
            return key + ": " + text + " does not fit the main window's " + edit.caption
                + " box (at most " + std::to_string(edit.maxLength) + " characters)";
        if (!parsed.ok() || static_cast<float>(parsed.value) != narrowed)
            return key + ": " + text + " cannot be typed into the main window exactly";
    }
    return std::nullopt;
}

void applyThroughControls(TMainForm &form, const experiment::Settings &s)
{
    // Every control's handler runs, whatever the state before, so the result depends on the
    // settings alone. A pick in a list runs it even when the item was picked already, as a pick
    // from the window's lists does.
    const auto pick = [&form](controls::DropDown *box, int index, void (TMainForm::*handler)()) {
        box->setItemIndex(index);
        (form.*handler)();
    };
    // An edit runs its handler itself when its text changes; one that shows the text already gets
    // its handler called, so that `define` follows the text whatever it held before.
    const auto type = [&form](controls::Edit *edit, const QString &text,
                              void (TMainForm::*handler)()) {
        if (edit->text() == text)
            (form.*handler)();
        else
            edit->setText(text);
    };
    pick(form.CBFunction, s.function, &TMainForm::CBFunctionChange);
    pick(form.CBEncode, s.encoding, &TMainForm::CBEncodeChange);
    // Typed into the editable list, or picked by its text from the fixed one.
    form.CBCodon_no->setText(integerText(s.genes));
    form.CBCodon_noChange();
    type(form.EPopulation, integerText(s.population), &TMainForm::EPopulationChange);
    pick(form.CBSelectionOP1, s.preservation, &TMainForm::CBSelectionOP1Change);
    pick(form.CBSelectionOP2, s.sampling, &TMainForm::CBSelectionOP2Change);
    pick(form.CBCrossoverOP, s.crossover, &TMainForm::CBCrossoverOPChange);
    // The mutation list holds the encoding's own operator, then "None".
    pick(form.CBMutationOP, s.mutation == 2 ? 1 : 0, &TMainForm::CBMutationOPChange);
    type(form.EMax_generation, integerText(s.last_generation), &TMainForm::EMax_generationChange);
    type(form.EMutate, localText(s.mutation_rate), &TMainForm::EMutateChange);
    type(form.ECrossover, localText(s.crossover_rate), &TMainForm::ECrossoverChange);
    // Set also where the encoding leaves the box disabled: the run then has the lesson's value,
    // as varnelo-run would.
    type(form.EMutate_range, localText(static_cast<float>(s.mutation_range)),
         &TMainForm::EMutate_rangeChange);
    type(form.EDelay, localText(static_cast<float>(s.delay)), &TMainForm::EDelayChange);
}

std::optional<QString> startWithLesson(TMainForm &form, const QString &path)
{
    if (const auto error = form.Evolution->TSLesson->loadLesson(path))
        return error;
    form.Evolution->PageControl->setCurrentWidget(form.Evolution->TSLesson);
    form.BChartClick();
    return std::nullopt;
}

bool TMainForm::runExists() const
{
    return run_state != 2;
}

bool TMainForm::runSuspended() const
{
    return run_state == 1;
}

void TMainForm::step()
{
    stepRun();
}

std::optional<std::uint64_t> TMainForm::nextTrainSeed() const
{
    return nextSeed;
}

void TMainForm::setNextTrainSeed(std::optional<std::uint64_t> seed)
{
    nextSeed = seed;
}

experiment::Settings TMainForm::currentSettings() const
{
    return experiment::settings_from_define();
}

std::optional<std::string> TMainForm::cannotTake(const experiment::Settings &settings) const
{
    return windowCannotTake(settings);
}

void TMainForm::applySettings(const experiment::Settings &settings)
{
    applyThroughControls(*this, settings);
}
