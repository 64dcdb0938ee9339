// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Experiment tab's figures as a table model over one stats::ExperimentSummary, in one of two
// shapes:
//  - Arms: a row per arm, its name the row's header (the whole name in its tooltip), a column
//    per entry of stats::summary_columns after the arm's name, with its title and tooltip, each
//    cell as stats::cell_text() says it, right-aligned. A column is added in armsummary.* alone.
//  - Pairs: a row per pair of arms ("Gray / naive"), the seeds both ran, the Holm-adjusted
//    p-value and A12 of the first arm against the second.
// A new summary with as many rows only changes the cells (dataChanged, and headerDataChanged when
// a name changed), so that the view keeps its selection and scroll position while runs arrive;
// another number of rows resets the model.

#include "armsummary.h"

#include <QAbstractTableModel>

class ArmSummaryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Table { Arms, Pairs };

    explicit ArmSummaryModel(Table table, QObject *parent = nullptr);

    void setSummary(stats::ExperimentSummary summary);
    const stats::ExperimentSummary &summary() const { return m_summary; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString cellText(int row, int column) const;
    QString rowName(int row) const;

    Table m_table;
    stats::ExperimentSummary m_summary;
};
