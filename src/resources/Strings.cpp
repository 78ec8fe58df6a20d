// The string table of the diary program.
#include "DiaryResources.h"

#include <array>

namespace resources {

// Holds the program's German messages, with two English start-up errors, as a constant table that
// pairs each text with a number. This separate extern declaration is needed because a const object
// at namespace scope is otherwise private to its source file, and code elsewhere could not link to
// it.
extern const std::array<platform::StringTemplate, 45> DiaryStrings;

// The size must follow the number of entries: one too many does not compile, while one too few
// leaves an empty element at the end. Ids ascend but have gaps, so an id is not an index: 301 is
// at index 3. Numbers inside texts, such as 10000 in 307 or 1 to 9 in 324, are wording alone, and
// editing them changes no check. Texts 926 and 927 end in a colon and a space, which leaves room
// for a drive to be added behind them.
const std::array<platform::StringTemplate, 45> DiaryStrings = {{
    {1, "Error registering window class"},
    {2, "Window creation failed!"},
    {203, "Sie haben noch kein Passwort vergeben. Bitte definieren Sie Ihr persönliches Passwort!"},
    {301, "Tagebucheintrag wurde gesichert!"},
    {302, "Tagebucheintrag wurde gelöscht!"},
    {303, "Es sind keine Tagebucheinträge vorhanden!"},
    {304, "Sie müssen einen Suchstring eingeben!"},
    {306, "Sie müssen einen Dateinamen auswählen!"},
    {307, "Datei ist zu groß (> 10000 Zeichen)!"},
    {308, "Font für Tagebuchtext wurde gesichert"},
    {321, "Punkteskalaeintrag wurde gesichert!"},
    {322, "Punkteskalaeintrag wurde gelöscht!"},
    {323, "Es sind keine Punkteskalaeinträge vorhanden!"},
    {324, "Nur Eingaben zwixhen <1> und <9> sind zulässig!"},
    {761, "Das aktuelle Datum wurde geändert!"},
    {763, "Das aktuelle Datum ist fehlerhaft!"},
    {802, "Wollen Sie den Eintrag wirklich löschen ?"},
    {803, "Der Löschvorgang wurde nicht ausgeführt!"},
    {804, "Wollen Sie die Änderung sichern ?"},
    {900, "Es ist kein Drucker installiert!"},
    {901, "Drucken ist nicht möglich!"},
    {902, "Standard-WINDOWS-Applikation WINHELP kann nicht gestartet werden!"},
    {905, "KOLIBANT.EXE konnte nicht gefunden werden - Änderung wird nicht in nächsten Programmlauf übernommen!"},
    {909, "Die Adresse wurde gesichert!"},
    {910, "Die Feldauswahl für die Serienbrief-Datei wurde gespeichert!"},
    {911, "Es sind keine Adressen vorhanden!"},
    {912, "Der Eintrag wurde gelöscht!"},
    {913, "Die Adresse ist bereits vorhanden!"},
    {914, "Es ist kein Inhalt im Zwischenpuffer vorhanden!"},
    {915, "Der Eintrag wurde kopiert!"},
    {916, "Das Feld muss versorgt werden!"},
    {917, "Das Feld muss numerisch versorgt werden!"},
    {919, "Soll die Funktion durchgeführt werden?"},
    {922, "Die Druckereinstellungen wurden geändert!"},
    {925, "Die Standard-Font-Einstellungen wurden eingestellt!"},
    {926, "Bitte SicherungsDiskette einlegen in Laufwerk: "},
    {927, "Datenträger voll. Bitte Folge-Diskette einlegen in Laufwerk: "},
    {928, "Es ist nicht genügend Speicher verfügbar, Funktion kann nicht ausgeführt werden!"},
    {950, "Wollen Sie wirklich beenden ?"},
    {970, "Eingabe ist fehlerhaft!"},
    {971, "Das Alte Passwort wurde nicht korrekt angegeben!"},
    {972, "Das aktuelle Passwort wurde nicht korrekt angegeben!"},
    {980, "Das Passwort wurde geändert!"},
    {982, "Das Standard-Passwort <MIRKAS> wurde generiert!"},
    {983, "Der Name des Tagebuch-Nutzers wurde geändert!"},
}};

} // namespace resources
