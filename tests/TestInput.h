#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

// Mouse input as a real desktop delivers it, where QTest's helpers differ.
namespace TestInput {

// Press, release, double-click, release.
inline void doubleClick(QWidget* w, Qt::MouseButton b) {
    QTest::mousePress(w, b);
    QTest::mouseRelease(w, b);
    const QPointF at = QRectF(w->rect()).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, b);
}

// Pointer movement with no button held.
inline void hoverOver(QWidget* w) {
    const QPointF at(5, 5);
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace TestInput
