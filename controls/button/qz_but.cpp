// qzBut's drawing, input, properties and published interface.
#include "controls/button/qz_but.h"

#include "controls/button/background.h"
#include "platform/automation/binder.h"
#include "platform/automation/error.h"
#include "platform/automation/registry.h"

namespace qzbutton {

using qz::Variant;

namespace {
// One value serves as the caption of a new button and as the default when reading and writing
// Caption, so these three places agree.
const Text kDefaultCaption = u"标题";

// A picture read from the store: a picture object or Nothing; anything else is 13.
Ref<StdPicture> asPicture(const Variant& v) {
  // Nothing gives a null picture. An object of any other class raises error 13 instead of being
  // dropped.
  Ref<qz::Object> o = v.toObject();
  if (!o) return nullptr;
  auto p = std::dynamic_pointer_cast<StdPicture>(o);
  if (!p) qz::raise(qz::err::kTypeMismatch);
  return p;
}

// A null reference is stored as Nothing rather than as an empty object variant.
Variant objectOrNothing(const Ref<qz::Object>& o) {
  return o ? Variant(o) : Variant::nothing();
}
}  // namespace

// The window is created at the design size and routes input back to this object. The built-in JPEG
// is the first background picture. The surface gets its colour and font at once, so drawing works
// before any properties are read.
qzBut::qzBut() : window_(qz::Platform::current().createControlWindow(kDesignWidth, kDesignHeight)) {
  window_->setInput(this);
  font_ = ambientFont();
  picture_ = qz::ui::pictureFromBytes(backgroundJpeg());
  surface().foreColor = static_cast<uint32_t>(foreColor_);
  surface().font = font_->spec();
  mouseIn_ = false;
}

// The timer is stopped first because its callback captures this. Detaching input then stops the
// window from calling into a destroyed object.
qzBut::~qzBut() {
  stopTimer();
  window_->setInput(nullptr);
}

Ref<StdFont> qzBut::ambientFont() const {
  // A new StdFont is made on each call, wrapping whatever the container's ambient font is at that
  // moment.
  return std::make_shared<StdFont>(window_->container().ambientFont());
}

void qzBut::propertyChanged(const char16_t* name) {
  window_->container().propertyChanged(name);
}

void qzBut::raise(std::string_view event, std::span<Variant> args) {
  fire(event, args);  // changes a sink makes to the arguments are not looked at
}

// ---- Drawing ----

void qzBut::paint(const StdPicture& picture) {
  // The picture is stretched to the window's current size rather than drawn at its own size.
  surface().paintPicture(picture, 0, 0, window_->width(), window_->height());
}

void qzBut::paintByRule(const Ref<StdPicture>& picture) {
  // A null or imageless picture draws nothing. A state picture that shares its handle with the
  // background picture is skipped as well.
  if (!picture || !picture->hasImage()) return;
  if (picture_ && picture->Handle() == picture_->Handle()) return;
  paint(*picture);
}

void qzBut::DrawCaption() {
  qz::ui::Surface& s = surface();
  // Colour and font are set again before measuring, so the caption is centred with its own font.
  // For example, a width of 1000 and a text width of 400 put currentX at 300.
  s.foreColor = static_cast<uint32_t>(foreColor_);
  s.font = font_->spec();
  s.currentX = (window_->width() - s.textWidth(caption_)) / 2;
  s.currentY = (window_->height() - s.textHeight(caption_)) / 2;
  s.print(caption_);
}

void qzBut::UserControl_Resize() {
  // Nothing is cleared here. Callers that change how the caption looks clear the surface first, or
  // the old caption would show through.
  if (picture_ && picture_->hasImage()) paint(*picture_);
  DrawCaption();
}

// ---- Properties ----

void qzBut::setForeColor(int32_t color) {
  foreColor_ = color;
  surface().foreColor = static_cast<uint32_t>(color);
  // Clearing before repainting removes the caption drawn in the old colour.
  surface().clear();
  UserControl_Resize();
  propertyChanged(u"ForeColor");
}

bool qzBut::Enabled() const {
  // Enabled is the window's state and is kept in no field of its own.
  return window_->enabled();
}

void qzBut::setEnabled(bool enabled) {
  window_->setEnabled(enabled);
  propertyChanged(u"Enabled");
}

void qzBut::setFont(Ref<StdFont> font) {
  // Nothing raises error 91, so font_ is never null and later calls to font_->spec() can rely on
  // it.
  if (!font) qz::raise(qz::err::kObjectNotSet);
  font_ = std::move(font);
  surface().font = font_->spec();
  surface().clear();
  UserControl_Resize();
  propertyChanged(u"Font");
}

// The value is only kept and saved; nothing is repainted.
void qzBut::setBorderStyle(int16_t style) {
  borderStyle_ = style;
  propertyChanged(u"BorderStyle");
}

void qzBut::setCaption(Text caption) {
  caption_ = std::move(caption);
  surface().clear();
  UserControl_Resize();
  propertyChanged(u"Caption");
}

int32_t qzBut::hwnd() const {
  return window_->hwnd();
}

void qzBut::setPicture(Ref<StdPicture> picture) {
  // The new background shows only at the next repaint through UserControl_Resize.
  picture_ = std::move(picture);
  propertyChanged(u"Picture");
}

void qzBut::setDefaulPicture(Ref<StdPicture> picture) {
  defaulPicture_ = std::move(picture);
  propertyChanged(u"DefaulPicture");
}

void qzBut::setMovePicture(Ref<StdPicture> picture) {
  movePicture_ = std::move(picture);
  propertyChanged(u"MovePicture");
}

void qzBut::setDownPicture(Ref<StdPicture> picture) {
  downPicture_ = std::move(picture);
  propertyChanged(u"DownPicture");
}

float qzBut::TextWidth(Text& Str) const {
  // The surface font is set first, so the measure uses the caption's font whatever font the
  // surface last held.
  window_->surface().font = font_->spec();
  return static_cast<float>(window_->surface().textWidth(Str));
}

float qzBut::TextHeight(Text& Str) const {
  window_->surface().font = font_->spec();
  return static_cast<float>(window_->surface().textHeight(Str));
}

// ---- Input ----
// A sink may let go of the last reference to the control while it handles an event;
// the control keeps itself alive until its handler returns.

void qzBut::mouseMove(int16_t button, int16_t shift, float x, float y) {
  // This keeps the button alive while sinks run. self is null unless a shared_ptr owns the button,
  // as create arranges.
  auto self = weak_from_this().lock();
  if (mouseIn_) {
    // Both edges count as inside: x equal to the width has not left.
    const bool inside = x >= 0 && x <= window_->width() && y >= 0 && y <= window_->height();
    if (!inside) {
      mouseIn_ = false;
      // Capture is released on leaving. It was taken on entering so that the move outside still
      // reaches this handler.
      qz::Platform::current().releaseCapture();
      paintByRule(defaulPicture_);
    }
  } else {
    // Judged on the state the event began with: a move that leaves does not enter again.
    mouseIn_ = true;
    qz::Platform::current().setCapture(window_->hwnd());
    paintByRule(movePicture_);
  }
  // Any picture painted above covers the caption, so the caption is drawn again after every move.
  DrawCaption();
  Variant args[] = {button, shift, x, y};
  raise("MouseMove", args);
}

void qzBut::mouseDown(int16_t button, int16_t shift, float x, float y) {
  auto self = weak_from_this().lock();
  // Without a down picture, a press repaints nothing and only raises the event.
  if (downPicture_) {
    paintByRule(downPicture_);
    DrawCaption();
  }
  Variant args[] = {button, shift, x, y};
  raise("MouseDown", args);
}

void qzBut::keyDown(int16_t keyCode, int16_t shift) {
  auto self = weak_from_this().lock();
  if (downPicture_) {
    paintByRule(downPicture_);
    DrawCaption();
  }
  Variant args[] = {keyCode, shift};
  raise("KeyDown", args);
}

void qzBut::mouseUp(int16_t button, int16_t shift, float x, float y) {
  auto self = weak_from_this().lock();
  // The default picture is painted first and then, when set, the move picture over it. The move
  // picture is what stays on screen.
  paintByRule(defaulPicture_);
  if (movePicture_) {
    paintByRule(movePicture_);
    DrawCaption();
  }
  Variant args[] = {button, shift, x, y};
  raise("MouseUp", args);
}

void qzBut::click() {
  auto self = weak_from_this().lock();
  // Clearing the flag makes the next move count as entering, which takes capture and paints the
  // move picture again.
  mouseIn_ = false;
  raise("Click", {});
}

// ---- Timer ----

void qzBut::stopTimer() {
  // A timer_ of 0 means no timer is running. The stop goes to the platform that started the timer,
  // even if another one is current now.
  if (timer_) timerPlatform_->stopTimer(timer_);
  timer_ = 0;
}

void qzBut::Timer1_Timer() {
  auto self = weak_from_this().lock();
  // The tick stops its own timer, so it runs once per start. It paints the default picture
  // directly, without paintByRule's checks.
  stopTimer();
  if (defaulPicture_ && defaulPicture_->hasImage()) paint(*defaulPicture_);
  DrawCaption();
  surface().refresh();
}

// ---- Persistence ----

void qzBut::initProperties() {
  // This sets up a newly placed button. ForeColor keeps the constructor's value, and picture_
  // keeps the built-in background.
  font_ = ambientFont();
  surface().font = font_->spec();
  borderStyle_ = 0;
  caption_ = kDefaultCaption;
  defaulPicture_ = qz::ui::loadPicture(u"");
  movePicture_ = qz::ui::loadPicture(u"");
  downPicture_ = qz::ui::loadPicture(u"");
}

void qzBut::readProperties(qz::ui::PropertyBag& bag) {
  foreColor_ = bag.read(u"ForeColor", Variant(kDefaultForeColor)).toLong();
  surface().foreColor = static_cast<uint32_t>(foreColor_);
  window_->setEnabled(bag.read(u"Enabled", Variant(true)).toBool());
  Ref<StdFont> ambient = ambientFont();
  // A stored value that is not a StdFont, Nothing included, leaves the ambient font.
  auto font = std::dynamic_pointer_cast<StdFont>(bag.read(u"Font", Variant(ambient)).toObject());
  font_ = font ? font : ambient;  // a store that holds no font leaves the ambient one
  surface().font = font_->spec();
  borderStyle_ = bag.read(u"BorderStyle", Variant(int16_t{0})).toInteger();
  caption_ = bag.read(u"Caption", Variant(kDefaultCaption)).toText();
  // Stopping first means a second read does not leave two timers running.
  stopTimer();
  // The destructor stops the timer, so the tick never outlives the control.
  timerPlatform_ = &qz::Platform::current();
  timer_ = timerPlatform_->startTimer(kTimerMs, [this] { Timer1_Timer(); });
  // Only Picture goes through its setter and notifies the container. The three state pictures are
  // assigned directly. asPicture raises 13 here, after the timer has started.
  setPicture(asPicture(bag.read(u"Picture", Variant::nothing())));
  defaulPicture_ = asPicture(bag.read(u"DefaulPicture", Variant::nothing()));
  movePicture_ = asPicture(bag.read(u"MovePicture", Variant::nothing()));
  downPicture_ = asPicture(bag.read(u"DownPicture", Variant::nothing()));
}

void qzBut::writeProperties(qz::ui::PropertyBag& bag) {
  // Names and defaults match readProperties, so anything written reads back the same.
  bag.write(u"ForeColor", Variant(foreColor_), Variant(kDefaultForeColor));
  bag.write(u"Enabled", Variant(Enabled()), Variant(true));
  bag.write(u"Font", objectOrNothing(font_), Variant(ambientFont()));
  bag.write(u"BorderStyle", Variant(borderStyle_), Variant(int16_t{0}));
  bag.write(u"Caption", Variant(caption_), Variant(kDefaultCaption));
  bag.write(u"Picture", objectOrNothing(picture_), Variant::nothing());
  bag.write(u"DefaulPicture", objectOrNothing(defaulPicture_), Variant::nothing());
  bag.write(u"MovePicture", objectOrNothing(movePicture_), Variant::nothing());
  bag.write(u"DownPicture", objectOrNothing(downPicture_), Variant::nothing());
}

// ---- Published interface ----

const qz::ClassInfo& qzBut::staticClassInfo() {
  // The description is built once, on first use; C++ makes this initialisation thread-safe. Value
  // properties are paired with let and the object properties (Font and the pictures) with set.
  static const qz::ClassInfo info = [] {
    qz::ClassInfo i =
        qz::ClassBuilder<qzBut>("qzbutton", "qzBut", "{3E7A52C4-1B6D-4F08-9C3A-7D25E8B1F601}",
                                "{3E7A52C4-1B6D-4F08-9C3A-7D25E8B1F602}")
            .get<&qzBut::ForeColor>("ForeColor")
            .let<&qzBut::setForeColor>("ForeColor")
            .help("返回/设置对象中文本和图形的前景色。")
            .get<&qzBut::Enabled>("Enabled")
            .let<&qzBut::setEnabled>("Enabled")
            .help("返回/设置一个值，决定一个对象是否响应用户生成事件。")
            .get<&qzBut::Font>("Font")
            .set<&qzBut::setFont>("Font")
            .help("返回一个 Font 对象。")
            .get<&qzBut::BorderStyle>("BorderStyle")
            .let<&qzBut::setBorderStyle>("BorderStyle")
            .help("返回/设置对象的边框样式。")
            .method<&qzBut::UserControl_Resize>("UserControl_Resize")
            .get<&qzBut::Caption>("Caption")
            .let<&qzBut::setCaption>("Caption")
            .help("按钮标题")
            .get<&qzBut::hwnd>("hwnd")
            .help("返回一个句柄到(from Microsoft Windows)一个对象的窗口。")
            .get<&qzBut::Picture>("Picture")
            .set<&qzBut::setPicture>("Picture")
            .help("返回/设置控件中显示的图形。")
            .get<&qzBut::DefaulPicture>("DefaulPicture")
            .set<&qzBut::setDefaulPicture>("DefaulPicture")
            .help("默认图片")
            .get<&qzBut::MovePicture>("MovePicture")
            .set<&qzBut::setMovePicture>("MovePicture")
            .help("鼠标移动图片")
            .get<&qzBut::DownPicture>("DownPicture")
            .set<&qzBut::setDownPicture>("DownPicture")
            .help("鼠标按下图片")
            .method<&qzBut::TextWidth>("TextWidth", {"Str"})
            .help("返回文本串的宽度作为当前打印字体的宽度。")
            .method<&qzBut::TextHeight>("TextHeight", {"Str"})
            .help("返回文本串的高度作为当前打印字体的高度。")
            .notes({
                {"ForeColor", "The caption's colour: 0x00BBGGRR, or a system colour number."},
                {"Enabled", "Whether the button takes mouse and keys (resizes still reach it)."},
                {"Font", "The caption's font; assigning Nothing raises error 91."},
                {"BorderStyle", "A number kept and saved with the button; it draws no border."},
                {"UserControl_Resize",
                 "Paints the background picture, when it has an image, "
                 "and the caption."},
                {"Caption", "The text centred on the button; setting it repaints."},
                {"hwnd", "The handle of the button's window."},
                {"Picture", "The background picture, painted under the caption."},
                {"DefaulPicture",
                 "The picture painted when the mouse leaves, on release "
                 "and once after loading."},
                {"MovePicture", "The picture painted when the mouse enters and on release."},
                {"DownPicture", "The picture painted on a press of a mouse button or a key."},
                {"TextWidth", "Width of Str's widest line in the caption's font, twips."},
                {"TextHeight", "Height of Str's lines in the caption's font, twips."},
            })
            .eventsUuid("{3E7A52C4-1B6D-4F08-9C3A-7D25E8B1F603}")
            .event("Click")
            .event("KeyDown", {"KeyCode", "Shift"}, {qz::VType::Integer, qz::VType::Integer})
            .event("MouseDown", {"Button", "Shift", "X", "Y"},
                   {qz::VType::Integer, qz::VType::Integer, qz::VType::Single, qz::VType::Single})
            .event("MouseMove", {"Button", "Shift", "X", "Y"},
                   {qz::VType::Integer, qz::VType::Integer, qz::VType::Single, qz::VType::Single})
            .event("MouseUp", {"Button", "Shift", "X", "Y"},
                   {qz::VType::Integer, qz::VType::Integer, qz::VType::Single, qz::VType::Single})
            .build();
    // There is one help text per event, in the order the events are declared: Click, KeyDown,
    // MouseDown, MouseMove and MouseUp. MouseMove's text is empty.
    const char* eventHelp[] = {"当用户在一个对象上按下并释放鼠标按钮时发生。",
                               "当用户在拥有焦点的对象上按下任意键时发生。",
                               "当用户在拥有焦点的对象上按下鼠标按钮时发生。", "",
                               "当用户在拥有焦点的对象上释放鼠标发生。"};
    // Help is matched by index, so this relies on the members keeping the order of declaration and
    // on there being five events.
    for (size_t k = 0; k < i.events.members.size(); ++k) i.events.members[k].help = eventHelp[k];
    // Created by class name, a button is one placed anew.
    i.create = [] {
      // make_shared lets weak_from_this lock in the input handlers. initProperties runs instead of
      // readProperties, so no timer is started.
      auto b = std::make_shared<qzBut>();
      b->initProperties();
      return Ref<qz::Object>(b);
    };
    return i;
  }();
  return info;
}

}  // namespace qzbutton

// The class is registered so it can be created by name through staticClassInfo's create.
QZ_REGISTER_CLASSES(qzbutton::qzBut)
