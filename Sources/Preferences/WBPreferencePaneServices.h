#pragma once

#include <QString>

#include <functional>

// What every preference pane is handed besides its own collaborators: the opener of the help
// book at an anchor.
using WBHelpOpener = std::function<void(const QString& anchor)>;
