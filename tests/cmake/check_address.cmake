# Runs the configure-time address check on ADDRESS: cmake -DADDRESS=... -P check_address.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/JotvaleAddressCheck.cmake)
jotvale_check_server_address("${ADDRESS}")
message(STATUS "accepted ${ADDRESS}")
