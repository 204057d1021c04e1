#pragma once
// Keeps each line of a text only at its first occurrence (lines compared without regard to letter
// case; CR, LF and CR LF all end a line) and joins the kept lines, each followed by CR LF.

#include <string>

std::string RemoveDuplicateLines(const std::string& text);
