#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

using DeltaJson = nlohmann::ordered_json;

// Raised when a Delta cannot become a document; callers show the content as plain text instead.
class DeltaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entry's rich text: runs of text or embedded items, each with the attributes it came with.
// Inline attributes sit on text runs; line attributes (lists) sit on the line break that ends the
// line. Every line, the last included, ends with "\n", so a document is never shorter than one
// line break. Positions and lengths count UTF-16 code units, as QString does; an embed counts one.
//
// Attributes, embeds and any other members of an operation are kept as the JSON they arrived as,
// member order included, so whatever this program does not understand is saved back as it came.
class RichDocument {
public:
    struct Run {
        QString text;         // for an embed: the single object replacement character
        DeltaJson attributes; // a non-empty object, or null when the run is unformatted
        DeltaJson embed;      // the embed's "insert" object, or null for text
        // Members of the operation beside "insert" and "attributes" (written by a newer client),
        // in the order they came, or null.
        DeltaJson otherMembers = nullptr;

        bool isEmbed() const { return !embed.is_null(); }
        friend bool operator==(const Run&, const Run&) = default;
    };

    static constexpr char16_t kEmbedCharacter = u'\uFFFC';

    // One empty line.
    RichDocument();

    // Builds the document from a parsed Delta: a list of insert operations. Throws DeltaError for
    // anything else, for an empty list ("Document Delta cannot be empty.") and for a malformed
    // operation. A last line that is empty and unformatted is dropped when there is more than one
    // line; a Delta whose text does not end with a line break gets one.
    static RichDocument fromDelta(const DeltaJson& delta);
    // Parses JSON text and imports it; a parse failure is a DeltaError too.
    static RichDocument fromJsonText(const QString& json);
    // Makes a document of the given runs as they are (used by the editor's export): adjacent
    // runs with the same attributes merge, empty runs vanish, a missing final line break is added.
    static RichDocument fromRuns(std::vector<Run> runs);

    // The runs of a list of insert operations as they are: no line break is added and no line
    // dropped, so a piece of a document (what the clipboard carries) comes back whole. Throws
    // DeltaError as fromDelta does.
    static std::vector<Run> runsFromDelta(const DeltaJson& delta);
    // The operations of the runs: "insert" first, then "attributes" on formatted runs, then the
    // operation's other members in their order.
    static DeltaJson deltaOf(const std::vector<Run>& runs);

    // The Delta operations of the document (deltaOf its runs).
    DeltaJson toDelta() const;
    // The Delta as compact JSON text, the stored form of entry content.
    std::string toJson() const;
    QString toJsonText() const;

    const std::vector<Run>& runs() const { return m_runs; }
    int length() const { return m_length; }
    // Exactly one line holding nothing but its line break, in a single operation; an empty list
    // line counts as empty, a line of spaces does not.
    bool isEmpty() const;
    QString plainText() const;
    // Clipped to the document.
    QString plainText(int start, int length) const;
    // The runs of the range, clipped to the document, with their attributes and other members;
    // the piece ends with a line break only when the range does.
    std::vector<Run> slice(int start, int length) const;

    // Edits keep the final line break: positions are clipped so that nothing is inserted after
    // it and it is never removed.
    void insert(int index, const QString& text, const DeltaJson& attributes = nullptr);
    void remove(int index, int length);
    void replace(int index, int length, const QString& text, const DeltaJson& attributes = nullptr);
    // Sets (or, with a null value, removes) an inline attribute on the text and embeds of the
    // range; line breaks keep theirs.
    void formatText(int index, int length, const std::string& name, const DeltaJson& value);
    // Sets or removes a line attribute on every line that the range touches.
    void formatLines(int index, int length, const std::string& name, const DeltaJson& value);

    friend bool operator==(const RichDocument&, const RichDocument&) = default;

private:
    // Splits the run holding `index` so that a run starts there; returns that run's position in
    // m_runs (m_runs.size() when index is the end).
    std::size_t splitAt(int index);
    void normalise();

    std::vector<Run> m_runs;
    int m_length = 0;
};

// Removes `name` from `attributes` or sets it, keeping the member order of the others; gives null
// when nothing is left.
DeltaJson withAttribute(DeltaJson attributes, const std::string& name, const DeltaJson& value);

QString qStringFromUtf8(const std::string& text);
// Lone surrogates, which JSON text cannot carry, become U+FFFD.
std::string utf8FromQString(const QString& text);
