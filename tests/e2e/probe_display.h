#pragma once
#include <optional>
#include <string>

// The probe's commands on the displays: what monitors Windows lists, and
// changes to them made as the display settings, a game or the system make
// them. None when the command is not one of these.
std::optional<int> DisplayCommand(const std::wstring& command, int argc, wchar_t** argv);
