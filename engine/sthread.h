// SPDX-FileCopyrightText: 2026 The Varnelo developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's thread base: adds nothing to platform::Thread but an empty body.

#include "thread.h"

class SThread : public platform::Thread
{
public:
    explicit SThread(bool create_suspended) : platform::Thread(create_suspended) { }

protected:
    void execute() override { }
};
