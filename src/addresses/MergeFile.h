// The mail-merge control file "A0000000.STE": the chosen address fields as semicolon-separated lines.
// Window-free.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "addresses/AddressFile.h"

constexpr int MergeFieldCount = 11;
constexpr const char* MergeFileName = "A0000000.STE";

// The flags in their stored order: Anrede, Name, Zusatz1, Zusatz2, PLZ, Ort, Strasse, Telefon,
// Telefax, BTX, Land.
using MergeFlags = std::array<bool, MergeFieldCount>;

// The header line and one line per record: the flagged fields in the column order Anrede, Name,
// Zusatz1, Zusatz2, PLZ, Ort, Strasse, Land, Telefon, Telefax, BTX, separated by ";", each line ended
// by CR LF. Values go out as stored. Empty when no flag is set.
std::string MergeFileContent(const MergeFlags& flags, const std::vector<AddressRecord>& records);
