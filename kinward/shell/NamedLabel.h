// A label made with the object name its form and the form's tests find it by.
#pragma once

#include <QLabel>
#include <QString>

namespace kw {

inline QLabel* namedLabel(const char* name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

}  // namespace kw
