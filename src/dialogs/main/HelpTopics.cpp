/*
 * Holds the guide's texts in two constant tables and picks from them by index and UI language. A
 * topic comes from HelpTopicAt and then goes to HelpTopicTitle and HelpTopicText; the tips have
 * one function that does lookup and language together. The language is asked for on each call, so
 * a change shows the next time a text is fetched. Nothing has to be set up first. The lookups
 * differ at the edges: a bad topic index falls back to the first topic, a bad tip index gives an
 * empty text.
 */
#include "dialogs/main/HelpTopics.h"

#include "core/Texts.h"

namespace korv {

namespace {

// The entries follow the member order of HelpTopic: German title, English title, German text,
// English text, action. All five are plain wide pointers, so a swapped pair still compiles and
// only shows up as text in the wrong language or place. The array size is fixed by
// kHelpTopicCount: a seventh entry would not compile, while a missing one would leave null
// pointers that cannot be turned into a std::wstring.
const HelpTopic kTopics[kHelpTopicCount] = {
    {L"Bereich anlegen", L"Create an area",
     L"Ein Linksklick auf das Tray-Symbol öffnet die Zentrale: Typ wählen, dann einen Rahmen auf dem Desktop "
     L"aufziehen (Esc bricht ab). Dieselbe Auswahl steht im Rechtsklick-Menü des Tray-Symbols unter „Neuer Bereich“.",
     L"A left click on the tray icon opens the hub: choose a type, then drag a frame on the desktop (Esc cancels). "
     L"The same choice is in the tray icon's right-click menu under \"New area\".",
     L"hub"},
    {L"Dateien einsortieren", L"Collect files",
     L"Dateien oder Ordner aus dem Explorer in einen Bereich ziehen. Gespeichert wird nur eine Verknüpfung: Die Datei "
     L"bleibt, wo sie ist. Entf entfernt die Verknüpfung wieder, die Datei selbst wird nie gelöscht. Symbole lassen "
     L"sich auch mit der Maus umordnen.",
     L"Drag files or folders from Explorer into an area. Only a link is stored: the file stays where it is. Del "
     L"removes the link again, the file is never deleted. Icons can also be reordered with the mouse.",
     L""},
    {L"Layout wählen", L"Choose a layout",
     L"Rechtsklick auf einen Bereich → Aussehen → Layout. Für alle Bereiche auf einmal: Einstellungen → Aussehen, dort "
     L"lässt sich auch das Layout für neue Bereiche festlegen. Ein Hintergrundbild wählen Sie im selben Menü unter "
     L"„Aussehen“.",
     L"Right-click an area → Appearance → Layout. For all areas at once: Settings → Appearance, where you can also set "
     L"the layout for new areas. A background image is chosen under \"Appearance\" in the same menu.",
     L"settings"},
    {L"Anzeigeelement hinzufügen", L"Add a display",
     L"Uhr, Festplatten, Nachrichten, Agenda, Stoppuhr, Countdown, Ordnerspiegelung und Webseite werden genauso wie "
     L"ein Dateibereich angelegt. Ein neuer Bereich ohne Quelle zeigt eine Schaltfläche „Einrichten …“; die "
     L"Einstellungen sind jederzeit über einen Rechtsklick erreichbar. Zum Spiegeln führt „Hinzufügen …“ unter "
     L"„Paare“ in sechs Schritten durch Quelle, Ziel, Modus, Löschverhalten und Zeitplan; Vergleich, Verlauf und "
     L"Profile finden Sie im Kontextmenü des Bereichs.",
     L"Clock, disks, news, agenda, stopwatch, countdown, folder mirror and web page are created like a files area. A "
     L"new area without a source shows a \"Set up …\" button; settings are always available by right-clicking. For "
     L"mirroring, \"Add …\" under \"Pairs\" leads through source, target, mode, delete behavior and schedule in six "
     L"steps; compare, history and profiles are in the area menu.",
     L"hub"},
    {L"Desktop zeigen", L"Show desktop",
     L"Halten Sie das Tastenkürzel gedrückt (Standard: Strg+Alt+Leertaste): Alle Bereiche kommen kurz nach vorn, auch "
     L"über offene Fenster. Ist ein Bereich teilweise von einem anderen Fenster verdeckt, holt ihn auch ein kurzes "
     L"Verweilen des Mauszeigers auf dem sichtbaren Teil automatisch nach vorn und legt ihn in den Hintergrund zurück, "
     L"sobald der Zeiger ihn verlässt. Das Kürzel ändern Sie unter Einstellungen → Allgemein. Im Tray-Menü zeigt "
     L"„Desktop zeigen“ die Bereiche drei Sekunden lang.",
     L"Hold the shortcut (default: Ctrl+Alt+Space): all areas come to the front briefly, also over open windows. If "
     L"an area is partially covered by another window, resting the mouse pointer briefly on the visible part also "
     L"brings it to the front automatically and returns it to the background when the pointer leaves. Change the "
     L"shortcut under Settings → General. In the tray menu, \"Show desktop\" shows the areas for three seconds.",
     L"peek"},
    {L"Tastatur und Hinweise", L"Keyboard and tips",
     L"F2 benennt um · F5 aktualisiert · Leertaste startet oder pausiert (Stoppuhr, Countdown, Spiegel) · Entf "
     L"entfernt eine Verknüpfung · Esc bricht ab. Tipps erscheinen, wenn der Mauszeiger kurz auf einer Titelleiste "
     L"oder Schaltfläche ruht. Löschen kann man rückgängig machen: mit dem Hinweis unten rechts oder im Tray-Menü.",
     L"F2 renames · F5 refreshes · Space starts or pauses (stopwatch, countdown, mirror) · Del removes a link · Esc "
     L"cancels. Tips appear when the mouse pointer rests briefly on a title bar or button. Deleting can be undone: "
     L"notification at the bottom right or the tray menu.",
     L""},
};

// One tip in both languages. Both pointers must be set, since FirstRunTipText builds its string
// straight from one of them.
struct Tip {
    const wchar_t* de;
    const wchar_t* en;
};

// The length comes from the entries and FirstRunTipText checks against it, so its range follows
// when a tip is added or removed. The position here is the tip's index.
constexpr Tip kTips[] = {
    {L"Das ist Ihr erster Bereich: Ziehen Sie eine Datei oder einen Ordner hinein.",
     L"This is your first area: drag a file or folder into it."},
    {L"Rechtsklick auf die Titelleiste öffnet das Menü: umbenennen, Aussehen, Einstellungen.",
     L"Right-click the title bar for the menu: rename, appearance, settings."},
    {L"Linksklick auf das Tray-Symbol (evtl. unter ^) öffnet die Zentrale.",
     L"Left-click the tray icon (maybe under ^) to open the hub."},
};

}  // namespace

// Every int gives a valid reference: -1 and 6 both lead to entry 0, 5 to the last one. It refers
// to the static table, so it stays valid after the call.
const HelpTopic& HelpTopicAt(int index) { return kTopics[index >= 0 && index < kHelpTopicCount ? index : 0]; }

// Returns a fresh string rather than the table's pointer, so a title already fetched keeps its
// language when the setting changes.
std::wstring HelpTopicTitle(const HelpTopic& topic) { return IsEnglish() ? topic.titleEn : topic.titleDe; }

std::wstring HelpTopicText(const HelpTopic& topic) { return IsEnglish() ? topic.textEn : topic.textDe; }

std::wstring FirstRunTipText(int index) {
    // The cast keeps the comparison signed, as std::size is unsigned. With three tips, index 2 is
    // the last one and 3 gives the empty text.
    if (index < 0 || index >= static_cast<int>(std::size(kTips))) return {};
    return IsEnglish() ? kTips[index].en : kTips[index].de;
}

}  // namespace korv
