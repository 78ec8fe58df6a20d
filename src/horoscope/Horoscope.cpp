/*
 * Feeds the current day and the stored settings to the horoscope arithmetic, reading them anew on
 * each call, so a changed day, sign or name counts at once.
 */
#include "horoscope/Horoscope.h"

#include <cstring>

#include "core/Settings.h"
#include "storage/Calendar.h"

HoroscopeInput CurrentHoroscopeInput() {
    return MakeHoroscopeInput(CurrentDay.day, CurrentDay.month, CurrentDay.year, ReadSettingInt(settings::ZodiacSign),
                              ReadSettingText(settings::UserName, settings::TextFieldSize),
                              ReadSettingText(settings::StoredPassword, settings::TextFieldSize));
}

void HoroscopeScores() { computeHoroscopeScores(CurrentHoroscopeInput(), CurrentPointsEntry); }

void HoroscopeText(char* buffer) {
    const int index = horoscopeTextIndex(CurrentHoroscopeInput());
    // Sentences have a fixed width: index 3 starts at byte 3 * 45 = 135.
    std::memcpy(buffer, HoroscopeTextTable().data() + index * HoroscopeSentenceLength, HoroscopeSentenceLength);
    buffer[HoroscopeSentenceLength] = '\0';
}
