// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "geneval.h"

#include "bevel.h"
#include "controlmaking.h"
#include "label.h"

TGV1 *GV1 = nullptr;

TGV1::TGV1(QWidget *parent)
    // A title bar without any box on it; a tool window stays above the main window.
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowDoesNotAcceptFocus | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("GV1"));
    setWindowTitle(QStringLiteral("Gene Value"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(pixelFont(11));
    setFixedSize(129, 37);

    LGene = new controls::Label(QStringLiteral("1111111111"), this);
    LGene->setObjectName(QStringLiteral("LGene"));
    LGene->setGeometry(0, 20, 129, 17);
    LGene->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    LGeneno = new controls::Label(QStringLiteral("100"), this);
    LGeneno->setObjectName(QStringLiteral("LGeneno"));
    LGeneno->setGeometry(72, 0, 25, 17);
    LGeneno->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label1 = new controls::Label(QStringLiteral("Gene :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Sized to its text, which the fallback font draws a little wider than the designed 32.
    Label1->move(32, 0);
    Label1->adjustSize();

    Bevel1 =
        new controls::Bevel(controls::Bevel::Shape::TopLine, controls::Bevel::Style::Lowered, this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setGeometry(0, 16, 129, 9);

    if (!GV1)
        GV1 = this;
}

TGV1::~TGV1()
{
    if (GV1 == this)
        GV1 = nullptr;
}
