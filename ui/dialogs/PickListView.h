#pragma once
// The list of a picker dialog, where a row becomes current only by the operator's click or arrow
// key: an item view given the focus otherwise makes its first row current without selecting it
// and draws a focus box there, as if that row had been picked. GUI thread.

#include <QFocusEvent>
#include <QItemSelectionModel>

template <class View>
class TPickListView : public View {
public:
    using View::View;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        View::focusInEvent(event);
        QItemSelectionModel* selection = this->selectionModel();
        const QModelIndex current = this->currentIndex();
        if (selection && current.isValid() && !selection->isSelected(current))
            selection->clearCurrentIndex();
    }
};
