#pragma once

// The table of the watermark library. Its drag and drop is the list controller's: a drag starts
// with the controller's watermark files, and what is dragged over or dropped on it is validated
// and accepted by the controller (a drag of the table itself is a move that changes nothing).

#include <QTableView>

namespace qz::shell {

class QzlkArrayController;

class WatermarkDropTable final : public QTableView
{
    Q_OBJECT

public:
    explicit WatermarkDropTable(QzlkArrayController *controller, QWidget *parent = nullptr);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool validate(QDropEvent *event);

    QzlkArrayController *m_controller = nullptr;
};

} // namespace qz::shell
