// The desktop demo behind `qz demo`: a window with three image buttons (qzBut) whose
// pictures are drawn here, a line showing the events they raise, and a button that runs
// a combination generation under the progress window. A library of its own (libqzdemo.so,
// class qzdemo.Demo), loaded at run time so that qz itself never links Qt.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "calc/generation.h"
#include "controls/button/qz_but.h"
#include "platform/automation/binder.h"
#include "platform/automation/error.h"
#include "platform/automation/registry.h"
#include "platform/ui/qt/qt_control.h"
#include "platform/ui/qt/qt_platform.h"

namespace qzdemo {

using qz::Ref;
using qz::Text;

namespace {

QString qstr(const Text& t) {
  return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

// A picture of our own: a vertical gradient from top to bottom with a darker frame.
Ref<qz::ui::StdPicture> gradientPicture(QColor top, QColor bottom) {
  auto image = std::make_shared<qz::ui::Image>();
  image->width = 120;
  image->height = 40;
  image->rgba.resize(static_cast<size_t>(image->width * image->height * 4));
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      double t = double(y) / (image->height - 1);
      bool frame = x == 0 || y == 0 || x == image->width - 1 || y == image->height - 1;
      QColor c = QColor::fromRgbF(top.redF() + (bottom.redF() - top.redF()) * t,
                                  top.greenF() + (bottom.greenF() - top.greenF()) * t,
                                  top.blueF() + (bottom.blueF() - top.blueF()) * t);
      if (frame) c = c.darker(160);
      uint8_t* p = &image->rgba[static_cast<size_t>((y * image->width + x) * 4)];
      p[0] = static_cast<uint8_t>(c.red());
      p[1] = static_cast<uint8_t>(c.green());
      p[2] = static_cast<uint8_t>(c.blue());
      p[3] = 255;
    }
  return std::make_shared<qz::ui::StdPicture>(image);
}

class DemoWindow : public QWidget {
 public:
  bool closed = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    closed = true;
    e->accept();
  }
};

// The pools of the generation: 22 numbers taken 6, 74,613 lines.
constexpr int32_t kPool = 22, kTake = 6;

}  // namespace

class Demo : public qz::Object {
  QZ_OBJECT(Demo)
 public:
  // Shows the window until a person closes it. With a screenshot prefix: saves
  // PREFIX-buttons.png (the window, the second button hovered) and PREFIX-progress.png
  // (during the generation), then closes by itself.
  void Run(Text& screenshots);
};

void Demo::Run(Text& screenshots) {
  auto* qt = dynamic_cast<qz::QtPlatform*>(&qz::Platform::current());
  if (!qt || !qt->onGuiThread()) qz::raise(qz::err::kInvalidCall);
  qz::Platform& platform = *qt;
  DemoWindow window;
  window.setWindowTitle("qz demo: qzBut 与进度窗口");
  window.resize(560, 240);
  auto* status = new QLabel("移动、按下鼠标或按键：事件显示在这里", &window);
  status->setGeometry(20, 100, 520, 24);

  struct Spec {
    const char16_t* caption;
    QColor normal, hover, down;
  };
  const Spec specs[] = {
      {u"按钮一", QColor(0xd8, 0xe6, 0xf8), QColor(0x9c, 0xc4, 0xf4), QColor(0x3a, 0x78, 0xc8)},
      {u"按钮二", QColor(0xfa, 0xe3, 0xc8), QColor(0xf6, 0xbd, 0x7c), QColor(0xd0, 0x74, 0x20)},
      {u"按钮三", QColor(0xd6, 0xf2, 0xd6), QColor(0x98, 0xdc, 0x98), QColor(0x2e, 0x9a, 0x3a)},
  };
  std::vector<Ref<qzbutton::qzBut>> buttons;
  for (int i = 0; i < 3; ++i) {
    auto b = std::make_shared<qzbutton::qzBut>();
    b->initProperties();
    b->window().resize(2400, 900);  // 160 x 60 pixels at 96 dpi
    Text caption = specs[i].caption;
    b->setCaption(caption);
    b->setDefaulPicture(gradientPicture(specs[i].normal, specs[i].normal.darker(115)));
    b->setMovePicture(gradientPicture(specs[i].hover, specs[i].hover.darker(115)));
    b->setDownPicture(gradientPicture(specs[i].down, specs[i].down.darker(120)));
    b->Timer1_Timer();  // the normal picture, as after loading
    QString name = qstr(caption);
    b->connect([status, name](std::string_view event, std::span<qz::Variant> args) {
      QString line = name + ": " + QString::fromUtf8(event.data(), qsizetype(event.size()));
      for (const qz::Variant& a : args) line += " " + qstr(a.toText());
      status->setText(line);
    });
    auto* w = dynamic_cast<qz::QtControlWindow&>(b->window()).widget();
    w->setParent(&window);
    w->move(20 + i * 180, 20);
    w->show();
    buttons.push_back(b);
  }

  auto* generate = new QPushButton(QString("生成组合：%1 选 %2").arg(kPool).arg(kTake), &window);
  generate->setGeometry(20, 150, 240, 36);
  bool generating = false;
  std::function<void()> runGeneration = [&] {
    if (generating) return;
    generating = true;
    generate->setEnabled(false);
    status->setText("生成中……");
    try {
      qz::SafeArray<int32_t> pool(0, kPool);
      for (int32_t n = 1; n <= kPool; ++n) pool(n) = n;
      qz::SafeArray<Text> lines;
      int32_t take = kTake;
      int32_t poolSize = kPool;
      int32_t total = qzcalc::GetZuHeNum(poolSize, take).toLong();
      qzcalc::GetZuhe(pool, take, lines, total);
      status->setText(QString("生成了 %1 注，第一注%2").arg(lines.ubound()).arg(qstr(lines(1))));
    } catch (const qz::Error& e) {
      status->setText(QString::fromUtf8(e.what()));
    }
    generate->setEnabled(true);
    generating = false;
  };
  QObject::connect(generate, &QPushButton::clicked, [&] { runGeneration(); });
  window.show();

  if (screenshots.empty()) {
    platform.waitUntil([&] { return window.closed && !generating; }, -1);
    return;
  }
  QString prefix = qstr(screenshots);
  auto shoot = [&](const QString& file) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(file)) qz::raise(qz::err::kPathFileAccess);
  };
  platform.waitUntil([] { return false; }, 500);
  // The mouse over the second button: it enters the hover state.
  QWidget* second = dynamic_cast<qz::QtControlWindow&>(buttons[1]->window()).widget();
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 20), second->mapToGlobal(QPointF(40, 20)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(second, &move);
  platform.waitUntil([] { return false; }, 300);
  shoot(prefix + "-buttons.png");
  // During the generation, from a timer that the generation's own yields run.
  bool shot = false;
  qz::TimerId timer = platform.startTimer(800, [&] {
    if (shot) return;
    shot = true;
    shoot(prefix + "-progress.png");
  });
  runGeneration();
  platform.stopTimer(timer);
  platform.waitUntil([] { return false; }, 300);
  window.close();
  if (!shot) qz::raise(qz::err::kPathFileAccess);
}

const qz::ClassInfo& Demo::staticClassInfo() {
  static const qz::ClassInfo info =
      qz::ClassBuilder<Demo>("qzdemo", "Demo", "{6B1E2F40-93D4-4C1A-9E55-2D7A1C0B8E01}",
                             "{6B1E2F40-93D4-4C1A-9E55-2D7A1C0B8E02}")
          .method<&Demo::Run>("Run", {"Screenshots"})
          .help("显示演示窗口")
          .notes({{"Run",
                   "Shows the demo window until it is closed; with a prefix, saves "
                   "PREFIX-buttons.png and PREFIX-progress.png and closes by itself."}})
          .build();
  return info;
}

}  // namespace qzdemo

QZ_REGISTER_CLASSES(qzdemo::Demo)
