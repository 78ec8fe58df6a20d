// Month files of many years of daily entries, as the program writes them: used by the benchmarks and by
// the tests that need a large, sound diary.
#pragma once
#include <fstream>
#include <string>

#include "points/PointsMonthFiles.h"
#include "storage/Calendar.h"
#include "storage/RecordCodec.h"

namespace generated {

// A piece encoded by itself, its tags starting at 0.
inline std::string storedPiece(std::string plain) {
    const int n = int(plain.size());
    plain.resize(2 * plain.size());
    encodeRecord(plain.data(), n);
    return plain;
}

// About 600 characters in lines of about 60, different from day to day, in Windows-1252 as the files
// store it.
inline std::string dayText(int year, int month, int day) {
    static const char* words[] = {"Heute",  "war",         "ein", "langer", "Tag",   "im",   "B\xfcro", "und",
                                  "danach", "Spaziergang", "mit", "Regen",  "Abend", "Buch", "gelesen", "Freunde"};
    std::string text, line;
    unsigned seed = unsigned(year * 400 + month * 32 + day);
    while (text.size() < 600) {
        seed = seed * 1103515245u + 12345u;
        line += words[(seed >> 16) % 16];
        line += ' ';
        if (line.size() > 55) {
            text += line + "\r\n";
            line.clear();
        }
    }
    return text;
}

// The stored form a new entry gets: pieces of 3, 2 and the padded text.
inline std::string freshEntry(int day, const std::string& text) {
    std::string plain = "*;*";
    plain += char(day);
    plain += '\0';
    plain += text;
    plain.append(100 - plain.size() % 100, '\0');
    return storedPiece(plain.substr(0, 3)) + storedPiece(plain.substr(3, 2)) + storedPiece(plain.substr(5));
}

// A points record of a day: the day and ten scores from 1 to 9, one piece.
inline std::string pointsRecord(int month, int day) {
    std::string record(1, char(day));
    for (int c = 0; c < CategoryCount; ++c) record += char(1 + (day * 7 + c * 3 + month) % 9);
    return storedPiece(record);
}

// A diary and a points month file for every month of `years` years from `firstYear`, every day with an
// entry, written by bare name into the current directory. CurrentDay is left on the last month.
inline void writeYears(int firstYear, int years) {
    for (int year = firstYear; year < firstYear + years; ++year)
        for (int month = 1; month <= 12; ++month) {
            CurrentDay = {1, int16_t(month), int16_t(year - 1900)};
            BuildMonthFileNames();
            std::string diary, points;
            for (int day = 1; day <= DaysInMonth(month, year); ++day) {
                diary += freshEntry(day, dayText(year, month, day));
                points += pointsRecord(month, day);
            }
            std::ofstream(DiaryFileName, std::ios::binary) << diary;
            std::ofstream(PointsFileName, std::ios::binary) << points;
        }
}

} // namespace generated
