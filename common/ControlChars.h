#pragma once
// Texts that came from outside (a server's reply, a header) shown where a reader or a terminal
// would act on them: control characters and the marks that reorder text are written as visible
// escapes, so a NUL, an ESC sequence or a direction override shows as what it is.

#include <QString>

// text with every C0 control except TAB, DEL, every C1 control, the line and paragraph
// separators and the bidirectional marks, embeddings, overrides and isolates written as "\xHH"
// (below 0x100) or "\uHHHH". Other characters are kept as they are.
QString EscapeControlChars(const QString& text);
