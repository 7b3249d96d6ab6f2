# The two outside addresses are compiled into the program. The sync server's address doubles as
# the prefix of entry links, so it must be exact: no trailing slash, and HTTPS unless it points at
# this machine.
set(JOTVALE_SERVER_BASE_URL "http://127.0.0.1:8765" CACHE STRING
    "Base address of the sync server (https://host[:port], no trailing slash)")
set(JOTVALE_TRIVIA_BASE_URL "http://127.0.0.1:8765" CACHE STRING
    "Base address of the trivia question service")

include(${CMAKE_CURRENT_LIST_DIR}/JotvaleAddressCheck.cmake)
jotvale_check_server_address("${JOTVALE_SERVER_BASE_URL}")
