#pragma once
// Whether values of T can really be compared: std::vector, std::pair and the like declare == for
// any element type, and only fail when it is used, so look inside them.
#include <concepts>
#include <type_traits>

namespace tivro::detail {

template <class T>
constexpr bool hasEquality() {
  if constexpr (!std::equality_comparable<T>) {
    return false;
  } else if constexpr (requires {
                         typename T::first_type;
                         typename T::second_type;
                       }) {
    return hasEquality<std::remove_cv_t<typename T::first_type>>() && hasEquality<typename T::second_type>();
  } else if constexpr (requires { typename T::value_type; }) {
    using V = std::remove_cv_t<typename T::value_type>;
    if constexpr (std::is_same_v<V, T>) {
      return true;  // a recursive type such as a JSON value
    } else {
      return hasEquality<V>();
    }
  } else {
    return true;
  }
}

}  // namespace tivro::detail
