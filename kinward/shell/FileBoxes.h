// The standard open and save boxes of the program (the Qt file dialog, not
// the folder and file windows of the Parts' own design). Their detail view
// shows every column whole, and a save box asks before it creates a file as
// well as before it overwrites one.
#pragma once

#include <QString>
#include <optional>

#include "shell/Messages.h"

class QFileDialog;
class QWidget;

namespace kw {

// The question a save box asks when the chosen file does not exist yet.
std::string createFileQuestion(const std::string& path);

// Whether a save box may hand path back: an existing file was confirmed by
// the box's own overwrite question; a new one is confirmed here.
bool confirmNewFile(const std::string& path, Messages& messages);

// Sizes the detail view's columns to what they hold (the modified date and
// time above all, which the default width cuts).
void fitFileBoxColumns(QFileDialog& box);

// An open box on folder with filter; nullopt when cancelled.
std::optional<QString> openFileBox(QWidget* parent, const QString& folder, const QString& filter);

// A save box on folder proposing name, with filter and the suffix a bare
// name gets; nullopt when cancelled.
std::optional<QString> saveFileBox(QWidget* parent, const QString& folder, const QString& name,
                                   const QString& filter, const QString& suffix,
                                   Messages& messages);

}  // namespace kw
