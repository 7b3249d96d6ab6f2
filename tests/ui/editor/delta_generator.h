/*
 * Builds random rich text documents and returns them as JSON. nextJson draws a few lines, each a
 * row of text or embed runs closed by a line feed run that carries the line's attributes, and lets
 * RichDocument turn the runs into JSON. The helpers each make one part of a run, and a null from a
 * helper means that the part is absent. All draws come from one engine, so the seed fixes the
 * whole sequence of documents and each call moves it on.
 */
#pragma once

#include "content/rich_document.h"

#include <random>

// Random documents in their canonical Delta form, with everything the editor must carry through:
// the written attributes, the four list kinds, unknown attributes in any member order, embeds,
// empty lines, surrogate pairs, tabs, characters that break paragraphs in Qt, and members of an
// operation beside "insert" and "attributes" (a newer client's).
class DeltaGenerator {
public:
    explicit DeltaGenerator(unsigned seed)
        : m_random(seed) {}

    std::string nextJson() {
        std::vector<RichDocument::Run> runs;
        const int lines = pick(1, 8);
        for (int line = 0; line < lines; ++line) {
            const int pieces = pick(0, 4);
            for (int i = 0; i < pieces; ++i) {
                // One piece in ten is an embed: a single placeholder character with the embed's
                // data beside it. Braced lists are evaluated from left to right, so the draws keep
                // a fixed order.
                if (pick(0, 9) == 0)
                    runs.push_back({QString(QChar(RichDocument::kEmbedCharacter)),
                                    inlineAttributes(), embed(), otherMembers()});
                else
                    runs.push_back({text(), inlineAttributes(), nullptr, otherMembers()});
            }
            // this-> is needed because the local variable hides the method of the same name.
            DeltaJson lineAttributes = this->lineAttributes();
            // An empty unformatted last line is dropped on import, by design; avoid it here.
            if (line == lines - 1 && lineAttributes.is_null())
                runs.push_back({QStringLiteral("end"), nullptr, nullptr});
            runs.push_back({QStringLiteral("\n"), lineAttributes, nullptr, otherMembers()});
        }
        return RichDocument::fromRuns(std::move(runs)).toJson();
    }

private:
    // Both ends count: pick(0, 9) gives ten values, so an array index must stop at size - 1.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    QString text() {
        // The last piece holds a line feed, so a text run can bring a line break of its own.
        static const QString pieces[] = {
            QStringLiteral("word"),   QStringLiteral(" "),      QStringLiteral("Ünïcödé"),
            QStringLiteral("😀"),      QStringLiteral("𝄞"),      QStringLiteral("\t"),
            QStringLiteral("\r"),     QStringLiteral("\u2028"), QStringLiteral("\u2029"),
            QStringLiteral("\""),     QStringLiteral("\\"),     QStringLiteral("<b>not html</b>"),
            QStringLiteral("漢字"),   QStringLiteral("\u00A0"), QStringLiteral("e\u0301"),
            QStringLiteral("\uFFFC"), QStringLiteral("\r\n")};
        QString result;
        const int count = pick(1, 4);
        for (int i = 0; i < count; ++i)
            result += pieces[pick(0, std::size(pieces) - 1)];
        return result;
    }

    DeltaJson inlineAttributes() {
        if (pick(0, 2) == 0)
            return nullptr;
        // bold is listed twice: when both are drawn, the later value replaces the earlier, so
        // three picks can leave two attributes. The shuffle uses the same engine to stay
        // repeatable.
        std::vector<std::pair<std::string, DeltaJson>> candidates = {
            {"bold", true},         {"italic", true},
            {"color", "#FF1E88E5"}, {"link", "https://example.org/p?q=1"},
            {"font", "serif"},      {"size", DeltaJson{{"px", 13}, {"unit", "pt"}}},
            {"underline", true},    {"bold", false},
        };
        std::shuffle(candidates.begin(), candidates.end(), m_random);
        DeltaJson attributes = DeltaJson::object();
        const int count = pick(1, 3);
        for (int i = 0; i < count; ++i)
            attributes[candidates[i].first] = candidates[i].second;
        return attributes;
    }

    DeltaJson lineAttributes() {
        static const char* kinds[] = {"ordered", "bullet", "unchecked", "checked"};
        // Of seven equal outcomes, two give no attributes, one a header, one a list with
        // alignment, one an unknown list kind and two a plain list.
        switch (pick(0, 6)) {
        case 0:
        case 1:
            return nullptr;
        case 2:
            return DeltaJson{{"header", 2}};
        case 3:
            return DeltaJson{{"align", "center"}, {"list", kinds[pick(0, 3)]}};
        case 4:
            return DeltaJson{{"list", "roman"}}; // a list kind this editor cannot draw
        default:
            return DeltaJson{{"list", kinds[pick(0, 3)]}};
        }
    }

    DeltaJson otherMembers() {
        switch (pick(0, 7)) {
        case 0:
            return DeltaJson{{"author", "u1"}};
        case 1:
            return DeltaJson{{"rev", DeltaJson{{"n", 2}, {"at", "2027-01-01"}}}, {"id", 7}};
        default:
            return nullptr;
        }
    }

    DeltaJson embed() {
        if (pick(0, 1) == 0)
            return DeltaJson{{"image", "https://example.org/cat.png"}};
        return DeltaJson{{"formula", "e=mc^2"}, {"meta", DeltaJson::array({1, "x"})}};
    }

    std::mt19937 m_random;
};
