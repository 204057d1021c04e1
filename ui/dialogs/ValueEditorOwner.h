#pragma once
// What a value editor of the multi-assignment dialog tells the dialog that shows it: the value
// was taken (the editor's Value holds it) or the edit was cancelled. Implemented by that dialog,
// which owns the editors; GUI thread only.

class IValueEditorOwner {
public:
    virtual ~IValueEditorOwner() = default;
    virtual void EditorOk() = 0;
    virtual void CancelEditor() = 0;
};
