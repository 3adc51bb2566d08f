// qzupdate's question box goes through Qt only when a display can be opened: under a
// real X server it is a QMessageBox; off-screen, or with a display that does not answer,
// the terminal backend stays (and Qt is never started). The program links no Qt backend:
// the backend library is loaded at run time, as in qzupdate. QZ_EXPECT_DISPLAY=1 says
// that this run has a display.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/ui/qt/tests/box_answer.h"
#include "update/frm_dowload.h"
#include "update/ui_backend.h"

class UiBackendTest : public QObject {
  Q_OBJECT

 private slots:
  void theBackendFollowsTheDisplay() {
    const char* expect = std::getenv("QZ_EXPECT_DISPLAY");
    bool display = expect && std::string(expect) == "1";
    qzupdate::installUiBackend();
    qz::Platform& p = qz::Platform::current();
    if (!display) {
      QCOMPARE(&p, &qz::Platform::standard());
      QVERIFY(QCoreApplication::instance() == nullptr);
      return;
    }
    QVERIFY(&p != &qz::Platform::standard());
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QString title, text;
    qz::testing::answerNextBox(
        [&](QMessageBox& box) {
          title = box.windowTitle();
          text = box.text();
        },
        QMessageBox::Yes);
    int answer = p.messageBox(qzupdate::kQuestion, qzupdate::kQuestionTitle,
                              qz::msgbox::kYesNo | qz::msgbox::kInformation);
    QCOMPARE(answer, qz::msgbox::kYes);
    QCOMPARE(title, QString::fromUtf16(qzupdate::kQuestionTitle));
    QCOMPARE(text, QString::fromUtf16(qzupdate::kQuestion));
  }
};

int main(int argc, char** argv) {
  UiBackendTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "test_ui_backend_qt.moc"
