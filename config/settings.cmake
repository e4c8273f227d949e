# Build settings: every address, key and default of the product lives here.
# Override any of them at configure time: cmake -DPLATFORM_ORIGIN=https://… .
set(LUMORA_PRODUCT_NAME "LumoraAI" CACHE STRING "Product name")
set(LUMORA_VERSION "3.6.2" CACHE STRING "Application version")
set(LUMORA_IDENTIFIER "com.lumora.desktop" CACHE STRING "Application identifier")
set(LUMORA_PACKAGE_MAINTAINER "LumoraAI <packages@lumora.example>" CACHE STRING "Maintainer named in the Debian packages")

set(PLATFORM_ORIGIN "http://127.0.0.1:8787" CACHE STRING "Origin of the platform server the web client and updater talk to")
set(LUMORA_UPDATE_ENDPOINT "${PLATFORM_ORIGIN}/api/version/desktop/latest.json" CACHE STRING "Desktop version manifest")
set(LUMORA_UPDATE_PUBKEY "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMTI4QzBEOTFBMTEzOUVDNQpSV1RGbmhPaGtRMk1FbWVOTzJvT25oUFBCb0xLUWxwcGl1VVhWdTlCRC9YWjYybHhPUzVMUlo4dwo=" CACHE STRING "minisign public key (base64 of the .pub file, key id 128C0D91A1139EC5) that signs released installers")

set(LUMORA_UPDATE_MAX_BYTES "536870912" CACHE STRING "Largest installer the updater downloads (bytes; 512 MB)")
# A release build takes the update address and key from the settings above only and speaks
# https to anything but loopback; other builds let tests point the updater elsewhere.
option(LUMORA_RELEASE_BUILD "Build shipped to users (make package)" OFF)
if(LUMORA_RELEASE_BUILD)
  set(LUMORA_RELEASE_BUILD_VALUE true)
else()
  set(LUMORA_RELEASE_BUILD_VALUE false)
endif()

# The web inspector, opened from the page API: for development builds only, never shipped.
option(LUMORA_DEVTOOLS "Let pages open the web inspector (never in a release build)" ON)
if(LUMORA_DEVTOOLS AND NOT LUMORA_RELEASE_BUILD)
  set(LUMORA_DEVTOOLS_VALUE true)
else()
  set(LUMORA_DEVTOOLS_VALUE false)
endif()

set(LUMORA_TENCENT_ORIGIN "https://tokenhub.tencentmaas.com" CACHE STRING "Tencent Cloud TokenHub origin")
set(LUMORA_ALIBABA_ORIGIN "https://dashscope.aliyuncs.com" CACHE STRING "Alibaba Cloud DashScope origin")
set(LUMORA_VOLCANO_ORIGIN "https://ark.cn-beijing.volces.com" CACHE STRING "Volcano Engine Ark origin")

set(LUMORA_FFMPEG_DOWNLOAD_URL "https://ffmpeg.org/download.html" CACHE STRING "Where the FFmpeg installation hint points")

# Empty: the platform server generates a random initial password for each new data folder
# and prints it once. A value here (or LUMORA_DEMO_PASSWORD at run time) is used instead.
set(LUMORA_DEMO_PASSWORD "" CACHE STRING "Initial password of the demo and newly created platform accounts (empty: generated)")
