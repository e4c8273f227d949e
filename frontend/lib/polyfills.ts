// Older system web views lack a few built-ins the pages use.
import 'core-js/actual/array/at';
import 'core-js/actual/object/has-own';
import 'core-js/actual/string/replace-all';
