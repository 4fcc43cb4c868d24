#pragma once
// Removing a folder with everything in it.
#include <QString>

// Deletes the folder at path with all its files and subfolders, then the folder itself.
// Folders that refuse deletion of their entries are made writable by their owner first. A
// symbolic link is deleted as a link: what it points to is never touched, not even when the
// path itself is the link. Entries are reached relative to their open parent, so depth and path
// length set no limit. Every failure is ignored; what cannot be deleted stays. An empty path or
// a single blank does nothing.
void DeleteFolderTree(const QString& path);
