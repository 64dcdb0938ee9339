// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gene-value popup: a small window that shows the number and the decoded value of the gene
// under the pointer while a button is held on the main window's strip. It has no handlers of its
// own and never takes the focus: the strip keeps receiving the pointer's moves.

#include <QWidget>

namespace controls {
class Bevel;
class Label;
} // namespace controls

class TGV1 : public QWidget
{
    Q_OBJECT
public:
    // The first popup made becomes GV1, the one the main window uses.
    explicit TGV1(QWidget *parent = nullptr);
    ~TGV1() override;

    controls::Label *LGene; // the gene's value
    controls::Label *LGeneno; // the gene's number, counted from 0
    controls::Label *Label1;
    controls::Bevel *Bevel1;
};

// The popup, once made.
extern TGV1 *GV1;
