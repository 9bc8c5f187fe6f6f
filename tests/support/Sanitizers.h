// Which sanitizer the test program is built with, under either compiler: GCC defines
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang answers __has_feature instead. Both macros
// below are always defined, as 1 or 0.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
 #define PELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define PELMORA_ADDRESS_SANITIZER 1
 #endif
#endif

#if defined(__SANITIZE_THREAD__)
 #define PELMORA_THREAD_SANITIZER 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define PELMORA_THREAD_SANITIZER 1
 #endif
#endif

#ifndef PELMORA_ADDRESS_SANITIZER
 #define PELMORA_ADDRESS_SANITIZER 0
#endif

#ifndef PELMORA_THREAD_SANITIZER
 #define PELMORA_THREAD_SANITIZER 0
#endif
