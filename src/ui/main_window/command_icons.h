#pragma once
// Toolbar icons: the desktop theme's icon where it has one, else a small
// drawing of our own, so the toolbar reads the same on a bare system.

#include <QIcon>

#include "core/session/command_states.h"

namespace kavrel {

QIcon CommandIcon(MainCommand command);
// The program's own icon (a sonar ping over a seabed echo).
QIcon ProgramIcon();

}  // namespace kavrel
