// Drives a modal dialog from inside its exec(): the action runs once the
// dialog is the active modal widget. The timer dies with the driver, so a
// dialog that never shows leaves nothing behind for the next test.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace vx::test {

class ModalDriver {
  public:
    explicit ModalDriver(std::function<void(QDialog&)> act) : act_(std::move(act)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            timer_.stop();
            ran_ = true;
            act_(*d);
        });
        timer_.start();
    }
    bool Ran() const { return ran_; }

  private:
    std::function<void(QDialog&)> act_;
    QTimer timer_;
    bool ran_ = false;
};

// The dialog's own child of that name; fails the test when there is none.
template <typename W>
W* Child(const QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline QPushButton* Button(const QWidget& dlg, QDialogButtonBox::StandardButton which) {
    auto* box = dlg.findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

inline void ClickOk(QDialog& d) {
    QPushButton* ok = Button(d, QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    ok->click();
}

inline void ClickCancel(QDialog& d) {
    QPushButton* cancel = Button(d, QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    cancel->click();
}

}  // namespace vx::test
