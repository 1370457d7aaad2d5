#pragma once
// Whole-file reading and line cleaning for the game's text files.
#include <string>

// Appends every character of source but `c` to out, in order.
void removeChar(const std::string& source, char c, std::string& out);

// The whole file through the file manager (so also from the data archive),
// as text up to its first NUL byte; no signature is removed. Empty when the
// file is missing or its stream delivers fewer bytes than its size. Used
// for the XML files; sheets go through file::ReadTextFile.
std::string readWholeFile(const std::wstring& path);
