# The Debian package, made with `cpack -G DEB` in a configured build folder (see scripts/package).
set(CPACK_PACKAGE_NAME "covenly")
set(CPACK_PACKAGE_VENDOR "Brindle")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "agreement editor with a live PDF preview")
set(CPACK_PACKAGE_DESCRIPTION "Covenly is for small businesses that write agreements with their
clients: the parties, the sections, the signatories, the client's feedback and
numbered versions on one screen, with a PDF preview beside the form. The
agreement and a review log are exported as PDF files. The package holds the
desktop program mailsift and the command-line tool covenly.")
set(CPACK_PACKAGE_CONTACT "Brindle <support@brindle.example>")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brindle <support@brindle.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${COVENLY_HOMEPAGE}")
# Libraries come from the binaries; the documents and the interface name their fallback font files, and
# the platform plugins are loaded at run time: neither shows in the links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk, fonts-symbola, qt6-qpa-plugins, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
