#include "clubs/club_parts.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace lumhold::clubs {

namespace {

class RightClick : public QObject {
  public:
    RightClick(QObject* parent, std::function<void()> action)
        : QObject(parent), action_(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            action_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> action_;
};

}  // namespace

void makeCodeBox(QLineEdit* box, int width) {
    box->setMaxLength(width);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        const int at = box->cursorPosition();
        box->setText(t.toUpper());
        box->setCursorPosition(at);
    });
}

void onRightClick(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new RightClick(widget, std::move(action)));
}

}  // namespace lumhold::clubs
