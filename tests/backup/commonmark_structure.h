#pragma once

#include <QString>
#include <optional>

// The structure a standard CommonMark parser (Debian's `cmark`) reads from `markdown`, in a short
// form: elements as name(children), lists as list[bullet] or list[ordered], links as
// link[destination], inline HTML as html_inline(...), adjacent text merged into one "quoted" text.
// Nothing when the `cmark` program is not installed.
std::optional<QString> commonMarkStructure(const QString& markdown);
