// Answers the modal box a test is about to open: once it is up, looks at it and clicks
// a button (or closes it with Escape), so no box waits for a person.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace qz::testing {

// Seen is called with the box before it is answered; button nullopt answers by Escape.
inline void answerNextBox(std::function<void(QMessageBox&)> seen,
                          std::optional<QMessageBox::StandardButton> button) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, seen, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    poll->stop();
    poll->deleteLater();
    if (seen) seen(*box);
    // A button the box does not have is answered by Escape, which the test then sees.
    if (QAbstractButton* b = button ? box->button(*button) : nullptr)
      b->click();
    else
      QTest::keyClick(box, Qt::Key_Escape);
  });
  poll->start(5);
}

}  // namespace qz::testing
