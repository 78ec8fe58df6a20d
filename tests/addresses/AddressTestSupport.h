// Address records and the address file for the tests of the address dialogs.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "addresses/AddressFile.h"
#include "platform/Window.h"

inline AddressRecord makeAddress(const std::string& name, const std::string& plz, const std::string& ort,
                                 const std::string& strasse) {
    AddressRecord record;
    record.setText(AddressFields::Anrede, "Herrn");
    record.setText(AddressFields::Name, name);
    record.setText(AddressFields::Plz, plz);
    record.setText(AddressFields::Ort, ort);
    record.setText(AddressFields::Strasse, strasse);
    return record;
}

// Writes the records as the address file of the current directory.
inline void storeAddresses(const std::vector<AddressRecord>& records) {
    std::ofstream out("A0000000.000", std::ios::binary | std::ios::trunc);
    for (const auto& r : records) out.write(reinterpret_cast<const char*>(r.bytes.data()), AddressRecordSize);
}

// Where the screenshots of the address dialogs go (made when missing).
inline std::string screenshotPath(const std::string& name) {
    std::filesystem::create_directories(LORIMAK_SCREENSHOT_DIR);
    return std::string(LORIMAK_SCREENSHOT_DIR) + "/" + name;
}

inline std::string fileBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

inline std::vector<std::string> listTexts(const platform::Window& dialog, int list) {
    std::vector<std::string> texts;
    for (int i = 0; i < dialog.ListGetCount(list); ++i) texts.push_back(dialog.ListGetText(list, i));
    return texts;
}
