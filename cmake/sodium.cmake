# Ed25519 signatures and SHA-256 from libsodium, compiled from Debian's
# source package that scripts/fetch-deps unpacks (never committed): only
# the portable reference sources these need, so the build stays short.
set(TONAVOQ_DEPS_DIR ${PROJECT_SOURCE_DIR}/build/deps CACHE PATH "Unpacked source packages")
set(SODIUM_DIR ${TONAVOQ_DEPS_DIR}/libsodium-1.0.18/src/libsodium)
if(NOT EXISTS ${SODIUM_DIR}/crypto_sign/ed25519/ref10/open.c)
  message(FATAL_ERROR "libsodium source missing in ${SODIUM_DIR}: run scripts/fetch-deps")
endif()
add_library(sodium_sign STATIC
  ${SODIUM_DIR}/crypto_sign/ed25519/ref10/open.c
  ${SODIUM_DIR}/crypto_sign/ed25519/ref10/sign.c
  ${SODIUM_DIR}/crypto_sign/ed25519/ref10/keypair.c
  ${SODIUM_DIR}/crypto_core/ed25519/ref10/ed25519_ref10.c
  ${SODIUM_DIR}/crypto_hash/sha512/cp/hash_sha512_cp.c
  ${SODIUM_DIR}/crypto_hash/sha256/cp/hash_sha256_cp.c
  ${SODIUM_DIR}/crypto_verify/sodium/verify.c
  ${SODIUM_DIR}/sodium/utils.c
  ${CMAKE_CURRENT_LIST_DIR}/sodium_glue.c)
target_include_directories(sodium_sign SYSTEM PUBLIC ${SODIUM_DIR}/include ${SODIUM_DIR}/include/sodium)
# Static use, no DLL import decorations; CONFIGURED stands for the
# configure run the tree did not get.
target_compile_definitions(sodium_sign PUBLIC SODIUM_STATIC CONFIGURED=1)
target_compile_options(sodium_sign PRIVATE -w)
