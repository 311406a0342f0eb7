# Sourced by the checks of the metainfo's translations.

# xml_lang LANGUAGE: prints a pattern (grep -E) for the xml:lang attribute of
# po/LANGUAGE.po's messages in the metainfo that msgfmt builds: Debian 12's
# gettext (0.21) writes the catalogue's own name (pt_BR, zh_CN), Debian 13's
# (0.23) a BCP 47 tag, with the script where the language has one (pt-BR,
# zh-Hans-CN). Either names the same language.
xml_lang() {
  local language=${1%%_*} region=
  [[ $1 != *_* ]] || region=${1#*_}
  echo "xml:lang=\"$language(-[A-Z][a-z]{3})?${region:+[_-]$region}\""
}
