/*
 * Holds a document as a flat list of runs and translates between that list and Delta JSON. Loading
 * goes from JSON text through runFromOperation to fromRuns; saving goes back through deltaOf.
 * Edits split or restyle runs and then call normalise, which merges equal neighbours and recounts
 * m_length. The final line break must survive each change, because the edits clamp positions to
 * m_length - 1 and would have no valid range in a document of length zero.
 */
#include "content/rich_document.h"

#include <algorithm>

namespace {

const QChar kLineBreak = QLatin1Char('\n');

// Null stands for "no attributes". An empty object would compare unequal to null and keep
// otherwise equal runs from merging.
DeltaJson normalisedAttributes(const DeltaJson& attributes) {
    if (attributes.is_object() && attributes.empty())
        return nullptr;
    return attributes;
}

std::string describe(const DeltaJson& value) {
    // By default dump() throws on invalid UTF-8, which would replace the DeltaError this text is
    // being built for.
    return value.dump(-1, ' ', false, DeltaJson::error_handler_t::replace);
}

// Checks one operation and sorts its members into the fields of a run. The index, counted from
// zero, serves only the error messages.
RichDocument::Run runFromOperation(const DeltaJson& operation, std::size_t index) {
    const std::string where = "Delta operation " + std::to_string(index);
    if (!operation.is_object())
        throw DeltaError(where + " is not an object: " + describe(operation));
    if (!operation.contains("insert")) {
        // The first member names the operation, so {"retain":5} in first place is reported as
        // "Delta operation 0 is retain."; an empty object has no first member to name.
        const std::string kind = operation.empty() ? "nothing" : operation.begin().key();
        throw DeltaError("Document can only contain insert operations, but " + where + " is " +
                         kind + ".");
    }
    DeltaJson otherMembers = nullptr;
    for (const auto& [key, value] : operation.items()) {
        if (key == "insert" || key == "attributes")
            continue;
        // An operation that also retains or deletes is not an insert.
        if (key == "retain" || key == "delete")
            throw DeltaError(where + " has an unexpected member \"" + key + "\".");
        // Assigning by key turns the null into an object, so otherMembers stays null when the
        // operation has nothing extra.
        otherMembers[key] = value;
    }
    DeltaJson attributes = operation.contains("attributes") ? operation["attributes"] : nullptr;
    // An explicit "attributes": null passes as unformatted; a string, number or list is refused.
    if (!attributes.is_null() && !attributes.is_object())
        throw DeltaError(where + " has attributes that are not an object.");
    attributes = normalisedAttributes(attributes);

    const DeltaJson& insert = operation["insert"];
    if (insert.is_string())
        return {qStringFromUtf8(insert.get<std::string>()), std::move(attributes), nullptr,
                std::move(otherMembers)};
    // An embed takes one character of text, so lengths and positions need no special case.
    // isEmbed() looks at the embed field, so a U+FFFC that arrives inside ordinary text remains
    // text.
    if (insert.is_object())
        return {QString(QChar(RichDocument::kEmbedCharacter)), std::move(attributes), insert,
                std::move(otherMembers)};
    throw DeltaError(where + " inserts neither text nor an object: " + describe(insert));
}

} // namespace

QString qStringFromUtf8(const std::string& text) {
    // Passing the size keeps text behind an embedded null character, where a plain C string would
    // end.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string utf8FromQString(const QString& text) {
    QString clean;
    // Points at the caller's text until the first lone surrogate is met, so text without one is
    // never copied. The pairing test keeps reading `text`, not the copy, so a replacement does not
    // affect its neighbours: in high, high, low only the first is replaced.
    const QString* source = &text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool paired = c.isHighSurrogate()
                                ? i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                            : c.isLowSurrogate() ? i > 0 && text.at(i - 1).isHighSurrogate()
                                                 : true;
        if (!paired) {
            if (source == &text) {
                clean = text;
                source = &clean;
            }
            clean[i] = QChar::ReplacementCharacter;
        }
    }
    const QByteArray bytes = source->toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

DeltaJson withAttribute(DeltaJson attributes, const std::string& name, const DeltaJson& value) {
    // An unformatted run carries null here, and erase() by key throws on null.
    if (!attributes.is_object())
        attributes = DeltaJson::object();
    if (value.is_null())
        attributes.erase(name);
    else
        attributes[name] = value; // an existing member keeps its place
    return normalisedAttributes(attributes);
}

RichDocument::RichDocument()
    : m_runs{Run{QString(kLineBreak), nullptr, nullptr}}
    , m_length(1) {}

RichDocument RichDocument::fromDelta(const DeltaJson& delta) {
    if (!delta.is_array())
        throw DeltaError("Document Delta must be a list of operations.");
    if (delta.empty())
        throw DeltaError("Document Delta cannot be empty.");
    RichDocument document = fromRuns(runsFromDelta(delta));

    // A last empty, unformatted line is what a plain-text save leaves behind; it is not content.
    std::vector<Run>& all = document.m_runs;
    // fromRuns leaves at least one run and a line break at the end, so back() is valid even when
    // every operation inserted an empty string.
    Run& last = all.back();
    if (last.attributes.is_null() && last.otherMembers.is_null() &&
        last.text.endsWith(kLineBreak)) {
        // The last line is empty when another line break comes right before the final one. If the
        // last run is just "\n", that character is the end of the run before it, and an embed
        // there means the line has content. "a\n\n" becomes "a\n", "a\n\n\n" loses only one break,
        // and a lone "\n" stays.
        const bool emptyLine = last.text.size() >= 2
                                   ? last.text.at(last.text.size() - 2) == kLineBreak
                                   : all.size() >= 2 && !all[all.size() - 2].isEmbed() &&
                                         all[all.size() - 2].text.endsWith(kLineBreak);
        if (emptyLine) {
            last.text.chop(1);
            // This happens only when the last run was a single break; the run before it is then
            // known to end with a line break, so the document still does.
            if (last.text.isEmpty())
                all.pop_back();
            // Adjusted by hand because normalise does not run again after the cut.
            --document.m_length;
        }
    }
    return document;
}

std::vector<RichDocument::Run> RichDocument::runsFromDelta(const DeltaJson& delta) {
    if (!delta.is_array())
        throw DeltaError("Document Delta must be a list of operations.");
    std::vector<Run> runs;
    runs.reserve(delta.size());
    for (std::size_t i = 0; i < delta.size(); ++i)
        runs.push_back(runFromOperation(delta[i], i));
    return runs;
}

RichDocument RichDocument::fromJsonText(const QString& json) {
    DeltaJson parsed;
    try {
        parsed = DeltaJson::parse(utf8FromQString(json));
    } catch (const DeltaJson::exception& error) {
        throw DeltaError(error.what());
    }
    return fromDelta(parsed);
}

RichDocument RichDocument::fromRuns(std::vector<Run> runs) {
    RichDocument document;
    document.m_runs = std::move(runs);
    // Runs from a caller may carry empty objects; these must become null before normalise compares
    // neighbours.
    for (Run& run : document.m_runs) {
        run.attributes = normalisedAttributes(run.attributes);
        run.otherMembers = normalisedAttributes(run.otherMembers);
    }
    document.normalise();
    const bool endsWithLineBreak = !document.m_runs.empty() && !document.m_runs.back().isEmbed() &&
                                   document.m_runs.back().text.endsWith(kLineBreak);
    // Covers an empty list, a final embed and text without a break. The added break is
    // unformatted, so the second normalise joins it to a plain last run ("abc" becomes "abc\n")
    // but leaves it separate after a bold one.
    if (!endsWithLineBreak) {
        document.m_runs.push_back(Run{QString(kLineBreak), nullptr, nullptr});
        document.normalise();
    }
    return document;
}

// Rebuilds m_runs in its shortest form and recounts m_length. Anything that changes run text must
// end here or correct the length itself.
void RichDocument::normalise() {
    std::vector<Run> merged;
    merged.reserve(m_runs.size());
    for (Run& run : m_runs) {
        if (!run.isEmbed() && run.text.isEmpty())
            continue;
        // Two embeds never merge, even when identical, since a run can hold only one embed object.
        if (!merged.empty() && !run.isEmbed() && !merged.back().isEmbed() &&
            merged.back().attributes == run.attributes &&
            merged.back().otherMembers == run.otherMembers)
            merged.back().text += run.text;
        else
            merged.push_back(std::move(run));
    }
    m_runs = std::move(merged);
    m_length = 0;
    for (const Run& run : m_runs)
        m_length += static_cast<int>(run.text.size());
}

DeltaJson RichDocument::deltaOf(const std::vector<Run>& runs) {
    DeltaJson operations = DeltaJson::array();
    for (const Run& run : runs) {
        DeltaJson operation = DeltaJson::object();
        if (run.isEmbed())
            operation["insert"] = run.embed;
        else
            operation["insert"] = utf8FromQString(run.text);
        if (!run.attributes.is_null())
            operation["attributes"] = run.attributes;
        // Runs read from a Delta never hold "insert" or "attributes" among these members, so the
        // copy cannot overwrite the two set above.
        if (run.otherMembers.is_object()) {
            for (const auto& [key, value] : run.otherMembers.items())
                operation[key] = value;
        }
        operations.push_back(std::move(operation));
    }
    return operations;
}

DeltaJson RichDocument::toDelta() const {
    return deltaOf(m_runs);
}

std::string RichDocument::toJson() const {
    // Strings are checked on the way in, so replacing is only a guard against a throwing dump().
    return toDelta().dump(-1, ' ', false, DeltaJson::error_handler_t::replace);
}

QString RichDocument::toJsonText() const {
    return qStringFromUtf8(toJson());
}

bool RichDocument::isEmpty() const {
    return m_runs.size() == 1 && m_runs.front().text == QString(kLineBreak);
}

QString RichDocument::plainText() const {
    QString text;
    text.reserve(m_length);
    for (const Run& run : m_runs)
        text += run.text;
    return text;
}

QString RichDocument::plainText(int start, int length) const {
    // Start is clipped first because the room left for the length depends on it: with 10
    // characters, (8, 5) gives the last 2. A negative start moves to 0 without shortening the
    // length, unlike in remove.
    start = std::clamp(start, 0, m_length);
    length = std::clamp(length, 0, m_length - start);
    return plainText().mid(start, length);
}

std::vector<RichDocument::Run> RichDocument::slice(int start, int length) const {
    start = std::clamp(start, 0, m_length);
    const int end = start + std::clamp(length, 0, m_length - start);
    std::vector<Run> pieces;
    int position = 0;
    for (const Run& run : m_runs) {
        const int size = static_cast<int>(run.text.size());
        // Cuts out the part where the run and the range overlap. With runs "ab" and "cdef",
        // slice(1, 3) takes "b" from the first and "cd" from the second. An embed is one character
        // long, so it is taken whole or not at all.
        const int from = std::max(start, position);
        const int to = std::min(end, position + size);
        if (from < to) {
            Run piece = run;
            piece.text = run.text.mid(from - position, to - from);
            pieces.push_back(std::move(piece));
        }
        position += size;
        if (position >= end)
            break;
    }
    return pieces;
}

// Expects an index from 0 to m_length. Splitting "abcd" at 2 leaves "ab" and "cd" and returns 1;
// an index on a run boundary splits nothing. The halves are equal neighbours until the caller runs
// normalise.
std::size_t RichDocument::splitAt(int index) {
    int position = 0;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        const int size = static_cast<int>(m_runs[i].text.size());
        if (index == position)
            return i;
        if (index < position + size) {
            // Copies the whole run first, so both halves carry the same attributes and other
            // members.
            Run tail = m_runs[i];
            tail.text = m_runs[i].text.mid(index - position);
            m_runs[i].text.truncate(index - position);
            m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return i + 1;
        }
        position += size;
    }
    return m_runs.size();
}

void RichDocument::insert(int index, const QString& text, const DeltaJson& attributes) {
    if (text.isEmpty())
        return;
    // m_length - 1 is the position of the final line break, so an insert clipped to it lands
    // before that break.
    index = std::clamp(index, 0, m_length - 1);
    const std::size_t at = splitAt(index);
    // The text takes only the attributes passed in, not those of its surroundings; normalise joins
    // it to a neighbour that matches.
    m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(at),
                  Run{text, normalisedAttributes(attributes), nullptr});
    normalise();
}

void RichDocument::remove(int index, int length) {
    const int start = std::clamp(index, 0, m_length - 1);
    // The end is counted from the unclipped index, so remove(-2, 5) deletes the first 3
    // characters.
    const int end = std::clamp(index + std::max(length, 0), start, m_length - 1);
    if (end <= start)
        return;
    // The start is split first: the later split happens at or behind it and leaves `first` valid.
    // In the reverse order, splitting at the start could shift `last` by one.
    const std::size_t first = splitAt(start);
    const std::size_t last = splitAt(end);
    m_runs.erase(m_runs.begin() + static_cast<std::ptrdiff_t>(first),
                 m_runs.begin() + static_cast<std::ptrdiff_t>(last));
    normalise();
}

void RichDocument::replace(int index, int length, const QString& text,
                           const DeltaJson& attributes) {
    const int start = std::clamp(index, 0, m_length - 1);
    // Shortens the length by as much as the start was moved, so the end of the range stays put:
    // index -2 with length 5 removes 3 characters from 0. Removing first lets the new text go in
    // at the same start.
    remove(start, length - (start - index));
    insert(start, text, attributes);
}

namespace {

// Gives every character in [start, end) that is (or is not) a line break the attribute, keeping
// the others as they were.
std::vector<RichDocument::Run> restyled(const std::vector<RichDocument::Run>& runs, int start,
                                        int end, bool lineBreaks, const std::string& name,
                                        const DeltaJson& value) {
    std::vector<RichDocument::Run> result;
    result.reserve(runs.size() + 2);
    int position = 0;
    for (const RichDocument::Run& run : runs) {
        const int size = static_cast<int>(run.text.size());
        // A run wholly outside the range is copied unchanged.
        if (position + size <= start || position >= end) {
            result.push_back(run);
            position += size;
            continue;
        }
        // Walk the run in stretches of the same decision.
        int i = 0;
        // Cuts the run wherever the decision changes. For inline formatting of [1, 4) in "ab\ncd"
        // the pieces are "a", "b", "\n", "c", "d", and only "b" and "c" get the attribute. Pieces
        // that end up equal are merged by the caller's normalise.
        while (i < size) {
            const auto chosen = [&](int k) {
                const int at = position + k;
                // An embed is never a line break, so inline attributes reach it and line
                // attributes pass it by.
                const bool isBreak = !run.isEmbed() && run.text.at(k) == kLineBreak;
                return at >= start && at < end && isBreak == lineBreaks;
            };
            const bool change = chosen(i);
            int j = i + 1;
            while (j < size && chosen(j) == change)
                ++j;
            RichDocument::Run piece{run.text.mid(i, j - i), run.attributes, run.embed};
            if (change)
                piece.attributes = withAttribute(piece.attributes, name, value);
            result.push_back(std::move(piece));
            i = j;
        }
        position += size;
    }
    return result;
}

} // namespace

void RichDocument::formatText(int index, int length, const std::string& name,
                              const DeltaJson& value) {
    // The range may include the final line break here, because restyled skips line breaks for
    // inline attributes.
    const int start = std::clamp(index, 0, m_length);
    const int end = std::clamp(index + std::max(length, 0), start, m_length);
    if (end <= start)
        return;
    m_runs = restyled(m_runs, start, end, false, name, value);
    normalise();
}

void RichDocument::formatLines(int index, int length, const std::string& name,
                               const DeltaJson& value) {
    const QString text = plainText();
    const int start = std::clamp(index, 0, m_length - 1);
    // The last character inside the range; a length of 0 counts as 1, so a bare cursor position
    // still touches its line.
    const int lastTouched = std::clamp(index + std::max(length, 1) - 1, start, m_length - 1);
    // Extends the range to the break that ends the last touched line; the final line break
    // guarantees that one is found. In "ab\ncd\n", (1, 3) last touches "c", so the end becomes 6
    // and both lines change, while (0, 3) stops at the first break and leaves "cd" alone. The
    // start needs no widening, since a line's attribute sits at its end.
    const int end = static_cast<int>(text.indexOf(kLineBreak, lastTouched)) + 1;
    m_runs = restyled(m_runs, start, end, true, name, value);
    normalise();
}
