# The two outside addresses are compiled into the program. The sync server's address doubles as
# the prefix of entry links, so it must be exact: no trailing slash, and HTTPS unless it points at
# this machine.
set(JOTVALE_SERVER_BASE_URL "http://127.0.0.1:8765" CACHE STRING
    "Base address of the sync server (https://host[:port], no trailing slash)")
set(JOTVALE_TRIVIA_BASE_URL "http://127.0.0.1:8765" CACHE STRING
    "Base address of the trivia question service")

function(jotvale_check_server_address address)
  if(address MATCHES "/$")
    message(FATAL_ERROR
      "JOTVALE_SERVER_BASE_URL must not end with \"/\" (got \"${address}\").")
  endif()
  if(address MATCHES "^https://[^/]+")
    return()
  endif()
  if(address MATCHES "^http://(localhost|127\\.[0-9]+\\.[0-9]+\\.[0-9]+|\\[::1\\])(:[0-9]+)?(/.*)?$")
    return()
  endif()
  message(FATAL_ERROR
    "JOTVALE_SERVER_BASE_URL must start with \"https://\"; plain \"http://\" is accepted only "
    "for a loopback host (localhost, 127.x.x.x, [::1]). Got \"${address}\".")
endfunction()

jotvale_check_server_address("${JOTVALE_SERVER_BASE_URL}")
