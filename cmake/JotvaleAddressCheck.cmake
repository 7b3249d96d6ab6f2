# Rejects a sync server address that entry links and requests cannot use safely.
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
