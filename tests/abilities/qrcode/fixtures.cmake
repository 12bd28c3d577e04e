# The QR stage's tests draw real QR codes with libqrencode (libqrencode-dev).
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(lunvek_tests PRIVATE PkgConfig::QRENCODE)
