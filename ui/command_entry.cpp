// command_entry.cpp - Enter, Escape and Down in the command window.
#include "ui/command_entry.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// The start of each line, in order; a text of n breaks has n + 1 lines.
std::vector<int> lineStarts(const std::string& text) {
    std::vector<int> starts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(static_cast<int>(i) + 1);
    return starts;
}

int lineLength(const std::string& text, const std::vector<int>& starts, std::size_t line) {
    const int end = line + 1 < starts.size() ? starts[line + 1] - 1 : static_cast<int>(text.size());
    return end - starts[line];
}

std::size_t lineOf(const std::vector<int>& starts, int position) {
    auto it = std::upper_bound(starts.begin(), starts.end(), position);
    return static_cast<std::size_t>(it - starts.begin()) - 1;
}

int clampCaret(int caret, std::size_t size) {
    return std::clamp(caret, 0, static_cast<int>(size));
}

} // namespace

CommandEdit commandEnter(std::string_view original, int caret) {
    CommandEdit out;
    std::string text(original);
    caret = clampCaret(caret, text.size());

    // The text before the last line is kept to its cap: the excess goes from
    // the front and the caret keeps its place in what remains.
    {
        const std::vector<int> starts = lineStarts(text);
        const int lastStart = starts.back();
        if (lastStart > MaxCommandTextBeforeLastLine) {
            const int excess = lastStart - MaxCommandTextBeforeLastLine;
            text.erase(0, static_cast<std::size_t>(excess));
            caret = std::max(0, caret - excess);
        }
    }

    const std::vector<int> starts = lineStarts(text);
    const std::size_t caretLine = lineOf(starts, caret);
    const int start = starts[caretLine];
    const int end = static_cast<int>(text.size());
    const std::size_t oldLast = starts.size() - 1;

    // The command line: from the line's start, at most the line cap, up to
    // its line break.
    const int take = std::min(end, start + MaxCommandLineLength) - start;
    std::string line = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(take));
    const std::size_t lineBreak = line.find('\n');
    const bool brokeLine = lineBreak != std::string::npos;
    if (brokeLine) line.resize(lineBreak);
    const int ownLength = lineLength(text, starts, caretLine);

    // The caret goes to the end, which becomes an empty line.
    caret = end;
    if (lineLength(text, starts, oldLast) > 0) {
        text.push_back('\n');
        caret = static_cast<int>(text.size());
    }
    const bool beforeLastHasText = oldLast > 0 && lineLength(text, starts, oldLast - 1) > 0;

    if (brokeLine && !line.empty() && start + ownLength < end - 1) {
        // An earlier line: it stands again after the last non-empty line,
        // ahead of the empty lines that end the text.
        const std::vector<int> now = lineStarts(text);
        for (std::size_t i = now.size() - 1; i-- > 1 && lineLength(text, now, i) == 0;)
            caret = now[i];
        const std::string inserted = line + "\n";
        text.insert(static_cast<std::size_t>(caret), inserted);
        caret += static_cast<int>(inserted.size());
    } else if (line.empty() && beforeLastHasText) {
        // At most one empty line follows the last command.
        text.push_back('\n');
        caret = static_cast<int>(text.size());
    }
    out.text = std::move(text);
    out.caret = caret;
    out.line = std::move(line);
    return out;
}

CommandEdit commandEscape(std::string_view original, int caret) {
    CommandEdit out;
    out.text.assign(original);
    caret = clampCaret(caret, out.text.size());
    const std::vector<int> starts = lineStarts(out.text);
    const std::size_t line = lineOf(starts, caret);
    const int start = starts[line];
    out.text.erase(static_cast<std::size_t>(start),
                   static_cast<std::size_t>(lineLength(out.text, starts, line)));
    out.caret = start;
    return out;
}

bool commandDownOnLastLine(std::string_view original, int caret, CommandEdit& out) {
    std::string text(original);
    caret = clampCaret(caret, text.size());
    const std::vector<int> starts = lineStarts(text);
    if (lineOf(starts, caret) != starts.size() - 1) return false;
    if (lineLength(text, starts, starts.size() - 1) > 0) text.push_back('\n');
    out.caret = static_cast<int>(text.size());
    out.text = std::move(text);
    out.line.clear();
    return true;
}

} // namespace ui
