// The folder and file dialogs' lists: drives by their paths, each keeping
// the folder last opened on it; the folder list shows the path down to its
// current folder; file patterns are name filters.
#pragma once

#include "shell/DriveFolderFileLists.h"

namespace creation {

using DriveList = kw::Preset<kw::DriveList, kw::DriveList::Labels::Paths>;
using FolderList = kw::Preset<kw::FolderList, kw::FolderList::Layout::PathDown>;
using FileList = kw::Preset<kw::FileList, kw::FileList::Matching::NameFilters>;

}  // namespace creation
