#pragma once
// The SqlError a task fails with, for tests of code on the SQL layer.
#include "platform/sql/sql_value.h"
#include "support/task_wait.h"

#include <gtest/gtest.h>

namespace tivro::test {

// Fails the test when the task does not fail with an SqlError.
template <class T>
SqlError awaitError(QCoro::Task<T>&& task) {
  try {
    await(std::move(task));
  } catch (const SqlError& e) {
    return e;
  }
  ADD_FAILURE() << "the task did not fail";
  return SqlError(SqlErrorKind::misuse, QStringLiteral("no error"));
}

}  // namespace tivro::test
