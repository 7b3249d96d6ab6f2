#pragma once

class QTextDocument;

// Draws embedded items (pictures and the like from other devices) as a small labelled chip; the
// item itself is kept untouched in the document.
void installEmbedPainter(QTextDocument& document);
