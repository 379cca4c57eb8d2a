#pragma once

namespace korvo::text {

// The interface language. Its value is the offset added to a text id: text N is id N in Chinese
// and id 10000 + N in English.
enum class Language { Chinese = 0, English = 10000 };

}  // namespace korvo::text
