# Copies what lookalike-levels made in the build folder FROM to the build folder TO.
file(COPY ${FROM}/content DESTINATION ${TO})
file(GLOB levels ${FROM}/assets/builtin/img5_* ${FROM}/assets/builtin/json5_*)
file(COPY ${levels} ${FROM}/assets/builtin/version.json DESTINATION ${TO}/assets/builtin)
