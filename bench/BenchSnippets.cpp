// Snippet insertion's own work: a 2,000-character template with 50
// placeholders listed and expanded (µs per insertion), and the key events for
// typing a 20,000-character text built and handed out in chunks through a
// seam that counts them (no key reaches the system).
#include "Bench.h"

#include "snippets/KeyInputs.h"
#include "snippets/SnippetPlatform.h"
#include "snippets/SnippetTemplate.h"

#include <cstdio>
#include <string>

namespace {

constexpr int kPlaceholders = 50;
constexpr size_t kTemplateChars = 2000;
constexpr size_t kTypedChars = 20000;

// Each of the ten kinds comes up five times, padded with filler to an even share of the length:
// the goal is 40 characters after the first placeholder, 1,000 after the 25th and 2,000 after the
// last. The longest kind has 25 characters, so a placeholder fits its 40, even the one followed by
// {cursor}, and the template ends at exactly kTemplateChars.
std::wstring BuildTemplate() {
    const wchar_t* const kinds[] = {L"{datum}",     L"{uhrzeit:HH:mm:ss}", L"{datum:+7d:TT. MMMM JJJJ}",
                                    L"{user}",      L"{?Name=Eva}",        L"{?Anrede|Herr|Frau}",
                                    L"{wochentag}", L"{zwischenablage}",   L"{date:-1m:JJJJ-MM-TT}",
                                    L"{unbekannt}"};
    std::wstring text;
    const std::wstring filler = L"Sehr geehrte Damen und Herren, vielen Dank f\u00fcr Ihre Nachricht. ";
    for (int i = 0; i < kPlaceholders; ++i) {
        text += kinds[i % std::size(kinds)];
        if (i == kPlaceholders / 2) text += L"{cursor}";
        const size_t goal = kTemplateChars * (i + 1) / kPlaceholders;
        while (text.size() < goal)
            text += filler[text.size() % filler.size()];
    }
    return text;
}

// A line is 27 UTF-16 units, with the emoji as a surrogate pair. 741 lines make 20,007 units, and
// the cut to 20,000 falls after the "T" of "Tab" in the last line, so it splits no pair.
std::wstring BuildTypedText() {
    std::wstring text;
    const std::wstring line = L"Zeile mit \u00e4\u00f6\u00fc\u00df und\tTab \U0001F600\r\n";
    while (text.size() < kTypedChars)
        text += line;
    text.resize(kTypedChars);
    return text;
}

void Run() {
    const std::wstring tmpl = BuildTemplate();
    korv::SnippetVarContext context;
    // A fixed moment keeps the expansion the same in each round; seven days later and one month
    // earlier both leave January.
    context.now = 1706709909250;  // 2024-01-31 14:05:09.250
    context.userName = L"Eva";
    context.clipboardText = L"aus der Ablage";
    context.askedValues[L"name"] = L"Adam";
    constexpr int kRounds = 2000;
    size_t expandedChars = 0;
    // One expansion is too short to time alone, so a run does 2,000 and the result is divided:
    // 0.05 s would print as 25 us.
    const double expand = korvbench::BestSeconds(5, [&] {
        for (int i = 0; i < kRounds; ++i) {
            const auto vars = korv::ListSnippetVariables(tmpl);
            const korv::SnippetExpansion e = korv::ExpandSnippetTemplate(tmpl, context);
            expandedChars = e.text.size() + vars.size();
        }
    });
    std::printf("template of %zu characters with %d placeholders: list and expand %.1f us (%zu characters out)\n",
                tmpl.size(), kPlaceholders, expand * 1e6 / kRounds, expandedChars);

    const std::wstring text = BuildTypedText();
    size_t events = 0;
    const double build = korvbench::BestSeconds(10, [&] { events = korv::TypingInputs(text).size(); });
    std::printf("TypingInputs, %zu characters: %zu events built in %.2f ms\n", text.size(), events, build * 1000);

    size_t chunks = 0;
    DWORD paused = 0;
    korv::SnippetPlatform counting;
    // Returning the whole count reports all events as accepted, as SendInput does when it inserts
    // them all.
    counting.sendInput = [&](const INPUT*, UINT count) {
        ++chunks;
        return count;
    };
    // Adds up the pauses without sleeping, so the measured time holds only the work between them.
    counting.pause = [&](DWORD ms) { paused += ms; };
    counting.foreground = [] { return HWND{}; };
    // The lambdas refer to locals of this function; seam is declared after them and so is
    // destroyed first.
    const korv::SnippetPlatformSeam seam(counting);
    const double send = korvbench::BestSeconds(10, [&] {
        // Reset in each run, so the printed figures belong to one typing of the text and not to
        // ten.
        chunks = 0;
        paused = 0;
        korv::TypeSnippetText(text, nullptr);
    });
    std::printf(
        "TypeSnippetText, %zu characters: built and handed out in %zu chunks in %.2f ms"
        " (plus %lu ms of pauses between chunks when sent for real)\n",
        text.size(), chunks, send * 1000, static_cast<unsigned long>(paused));
}

}  // namespace

static korvbench::Register reg(L"snippets", &Run);
