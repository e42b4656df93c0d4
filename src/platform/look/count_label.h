#pragma once
#include <QString>

namespace tivro {

// "1,234,567" for 1234567; counts below zero are shown as 0.
QString za4CountLabel(qint64 count);

}  // namespace tivro
