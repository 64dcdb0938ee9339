// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "armsummarymodel.h"

#include "controlmaking.h"
#include "numbertext.h"
#include "verdict.h"

// The table shape is chosen once here and never changes, so every later branch on m_table gives
// the same answer for the model's whole life.
ArmSummaryModel::ArmSummaryModel(Table table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{ }

void ArmSummaryModel::setSummary(stats::ExperimentSummary summary)
{
    // Rows are counted in the shape this model shows, and compared with rowCount() before the
    // move, while that still reads the old summary.
    const std::size_t rows = m_table == Table::Arms ? summary.arms.size() : summary.pairs.size();
    if (static_cast<int>(rows) != rowCount()) {
        beginResetModel();
        m_summary = std::move(summary);
        endResetModel();
        return;
    }
    // Names are compared only over the arms both summaries have; a summary with more or fewer arms
    // but the same row count still reaches the cell-only update below.
    bool renamed = false;
    for (std::size_t a = 0; a < summary.arms.size() && a < m_summary.arms.size(); ++a)
        renamed = renamed || summary.arms[a].name != m_summary.arms[a].name;
    m_summary = std::move(summary);
    // With no rows there is no valid cell range: index(-1, ...) would be invalid, so nothing is
    // announced.
    if (rows == 0)
        return;
    // Only the Arms table shows names as vertical headers; in Pairs they sit in column 0's text,
    // which the dataChanged below already covers.
    if (renamed && m_table == Table::Arms)
        emit headerDataChanged(Qt::Vertical, 0, static_cast<int>(rows) - 1);
    // Only the display and tooltip roles can change here; alignment depends on the column alone.
    emit dataChanged(index(0, 0), index(static_cast<int>(rows) - 1, columnCount() - 1),
                     {Qt::DisplayRole, Qt::ToolTipRole});
}

int ArmSummaryModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_table == Table::Arms ? m_summary.arms.size()
                                                   : m_summary.pairs.size());
}

int ArmSummaryModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The Arms table leaves out summary column 0 (the arm's name, shown as the row header), hence
    // the minus one; cellText and headerData add it back, so view column 0 reads SummaryColumn 1.
    return static_cast<int>(m_table == Table::Arms ? stats::summary_column_count - 1
                                                   : stats::pair_columns.size());
}

QString ArmSummaryModel::rowName(int row) const
{
    const auto r = static_cast<std::size_t>(row);
    if (m_table == Table::Arms)
        return QString::fromStdString(m_summary.arms[r].name);
    const stats::PairSummary &pair = m_summary.pairs[r];
    // pair.first and pair.second are indexes into arms, so the pair's title follows any rename of
    // its arms.
    return QStringLiteral("%1 / %2").arg(QString::fromStdString(m_summary.arms[pair.first].name),
                                         QString::fromStdString(m_summary.arms[pair.second].name));
}

QString ArmSummaryModel::cellText(int row, int column) const
{
    const auto r = static_cast<std::size_t>(row);
    if (m_table == Table::Arms)
        return QString::fromStdString(
            stats::cell_text(m_summary.arms[r], static_cast<stats::SummaryColumn>(column + 1)));
    const stats::PairSummary &pair = m_summary.pairs[r];
    // Pairs columns: 0 the two names, 1 the seeds both ran, 2 the Holm-adjusted p-value, and any
    // other the A12, blank when the pair has none, to two decimals.
    switch (column) {
    case 0:
        return rowName(row);
    case 1:
        return QString::number(pair.comparison.runs);
    case 2:
        return QString::fromStdString(stats::p_value_text(pair.p_holm));
    default:
        return pair.a12 ? QString::fromStdString(numtext::fixed_text(*pair.a12, 2)) : QString();
    }
}

QVariant ArmSummaryModel::data(const QModelIndex &index, int role) const
{
    // checkIndex refuses indexes of another model, out of range or with a parent, so the vectors
    // are never read past their ends below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // Only the names column of Pairs is left-aligned and gets a tooltip, because the whole pair
    // title may not fit the column.
    const bool names = m_table == Table::Pairs && index.column() == 0;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::ToolTipRole:
        return names ? QVariant(rowName(index.row())) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(names ? Qt::AlignLeft | Qt::AlignVCenter
                                         : Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ArmSummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other roles, such as fonts or alignment of headers, are left to the base class.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) {
        // Pairs rows and out-of-range sections get the base class's answer, as Pairs names live in
        // the cells.
        if (m_table != Table::Arms || section < 0 || section >= rowCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        return rowName(section); // the whole name in the tooltip too: the header may cut it
    }
    if (section < 0 || section >= columnCount())
        return {};
    if (m_table == Table::Arms) {
        // The plus one mirrors the column dropped in columnCount, so header and cells describe the
        // same summary column.
        const stats::ColumnText &text =
            stats::summary_columns[static_cast<std::size_t>(section) + 1];
        return qtText(role == Qt::DisplayRole ? text.title : text.tooltip);
    }
    const stats::ColumnText &column = stats::pair_columns[static_cast<std::size_t>(section)];
    return qtText(role == Qt::DisplayRole ? column.title : column.tooltip);
}
