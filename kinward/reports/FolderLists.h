// The project-open and save-as windows' lists: drives with letters, the
// folder list with ".." to go up, a pattern "*.ext" as the ending of the
// names.
#pragma once

#include "shell/DriveFolderFileLists.h"

using DriveList = kw::Preset<kw::DriveList, kw::DriveList::Labels::Letters>;
using DirList = kw::Preset<kw::FolderList, kw::FolderList::Layout::UpEntry>;
using FileList = kw::Preset<kw::FileList, kw::FileList::Matching::Extension>;
