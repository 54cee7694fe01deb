# cmake -DSOURCE=settings.json -DKEY=key.pub -DOUT=FILE -P WriteSettings.cmake: the package's settings
# file as it is, with the value of "versionListPublicKey" set to the public key in KEY (base64 text).
file(READ "${SOURCE}" settings)
file(READ "${KEY}" key)
string(STRIP "${key}" key)
if(NOT key MATCHES "^[A-Za-z0-9+/=]+$")
  message(FATAL_ERROR "${KEY} holds no base64 public key")
endif()
set(pattern "\"versionListPublicKey\"[ \t]*:[ \t]*\"[^\"]*\"")
if(NOT settings MATCHES "${pattern}")
  message(FATAL_ERROR "${SOURCE} has no \"versionListPublicKey\" text value")
endif()
string(REGEX REPLACE "${pattern}" "\"versionListPublicKey\": \"${key}\"" settings "${settings}")
file(WRITE "${OUT}" "${settings}")
